#include "game/remote_config_analytics/KVZ_AnalyticalManager.h"

#include "engine/core/TypeRegistry.h"

engine::Ref<KVZ_AnalyticalManager> KVZ_AnalyticalManager::instance;

ENGINE_REGISTER_COMPONENT(KVZ_AnalyticalManager, "KVZ_AnalyticalManager") {}

// The services come with remote configuration and analytics; until then the router only
// registers itself and sends nothing.
void KVZ_AnalyticalManager::Awake() { instance = AsRef<KVZ_AnalyticalManager>(); }

void KVZ_AnalyticalManager::VideoEvent(const std::string&) {}
void KVZ_AnalyticalManager::FB_VideoEvent(const std::string&) {}
void KVZ_AnalyticalManager::GA_VideoEvent(const std::string&) {}
void KVZ_AnalyticalManager::InterstitialEvent(const std::string&) {}
void KVZ_AnalyticalManager::FB_InterstitialEvent(const std::string&) {}
void KVZ_AnalyticalManager::GA_InterstitialEvent(const std::string&) {}
void KVZ_AnalyticalManager::CustomScreenEvent(const std::string&) {}
void KVZ_AnalyticalManager::FB_CustomScreenEvent(const std::string&) {}
void KVZ_AnalyticalManager::GA_CustomScreenEvent(const std::string&) {}
void KVZ_AnalyticalManager::CustomBtnEvent(const std::string&) {}
void KVZ_AnalyticalManager::FB_CustomBtnEvent(const std::string&) {}
void KVZ_AnalyticalManager::GA_CustomBtnEvent(const std::string&) {}
void KVZ_AnalyticalManager::CustomOtherEvent(const std::string&) {}
void KVZ_AnalyticalManager::FB_CustomOtherEvent(const std::string&) {}
void KVZ_AnalyticalManager::GA_CustomOtherEvent(const std::string&) {}
void KVZ_AnalyticalManager::IAPEvent(const std::string&) {}
void KVZ_AnalyticalManager::FB_IAPEvent(const std::string&) {}
void KVZ_AnalyticalManager::GA_IAPEvent(const std::string&) {}
void KVZ_AnalyticalManager::ProgressionEvent(int, int) {}
void KVZ_AnalyticalManager::FB_ProgressionEvent(const std::string&, int) {}
void KVZ_AnalyticalManager::GA_ProgressionEvent(int, const std::string&, int) {}
void KVZ_AnalyticalManager::Revenue_ReportMax(const std::string&, const engine::services::MaxAdInfo&) {}
void KVZ_AnalyticalManager::Revenue_ReportAdmob(const engine::services::AdValue&, const std::string&) {}
