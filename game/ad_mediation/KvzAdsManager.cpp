#include "game/ad_mediation/KvzAdsManager.h"

#include "engine/core/TypeRegistry.h"

engine::Ref<KvzAdsManager> KvzAdsManager::_Instance;

ENGINE_REGISTER_ENUM(KvzAdsManager::AdPriority, "AdPriority",
                     {{"Admob", KvzAdsManager::AdPriority::Admob}, {"Max", KvzAdsManager::AdPriority::Max}});

ENGINE_REGISTER_COMPONENT(KvzAdsManager, "KvzAdsManager") {}

// Ad mediation comes with the ads facade's own work; until then the facade serves nothing.
void KvzAdsManager::Init() {}

void KvzAdsManager::ShowInterstitial(const std::string&) {}

void KvzAdsManager::ShowRewardedAd(std::function<void()>, const std::string&) {}

void KvzAdsManager::HideBanner() {}
