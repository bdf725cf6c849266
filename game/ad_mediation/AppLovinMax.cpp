#include "game/ad_mediation/AppLovinMax.h"

#include "engine/core/TypeRegistry.h"
#include "engine/device/Preferences.h"

engine::Ref<AppLovinMax> AppLovinMax::Instance;

ENGINE_REGISTER_COMPONENT(AppLovinMax, "AppLovinMax") {
  ENGINE_FIELDS(MaxSdkKey, InterstitialAdUnitId, RewardedAdUnitId);
}

// The second SDK comes with its driver's own work; until then the driver shows nothing.
void AppLovinMax::Init() {}
void AppLovinMax::ShowInterstitial() {}
void AppLovinMax::ShowRewardedAd(std::function<void()>) {}
void AppLovinMax::OnRemoveAds() {}

bool AppLovinMax::isAdsRemove() { return engine::Preferences::Get().GetInt("RemoveAds", 0) == 1; }
void AppLovinMax::isAdsRemove(bool removed) { engine::Preferences::Get().SetInt("RemoveAds", removed ? 1 : 0); }
