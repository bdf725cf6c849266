#include "game/ad_mediation/KvzAdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/services/admob/MobileAds.h"
#include "engine/services/analytics/SecondaryAnalytics.h"
#include "game/ad_mediation/AppLovinMax.h"
#include "game/ad_mediation/KVZ_Admob.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/remote_config_analytics/KVZ_AnalyticalManager.h"

engine::Ref<KvzAdsManager> KvzAdsManager::_Instance;

ENGINE_REGISTER_ENUM(KvzAdsManager::AdPriority, "AdPriority",
                     {{"Admob", KvzAdsManager::AdPriority::Admob}, {"Max", KvzAdsManager::AdPriority::Max}});

ENGINE_REGISTER_COMPONENT(KvzAdsManager, "KvzAdsManager") {
  ENGINE_FIELDS(adPriority, MaxSdkKey, admobInstance, appLovinMax);
  t.Method("Init", &KvzAdsManager::Init);
  t.Method("HideBanner", &KvzAdsManager::HideBanner);
  t.Method("OnRemoveAds", &KvzAdsManager::OnRemoveAds);
}

namespace {

constexpr const char* kRemoveAdsKey = "RemoveAds";

bool RouterAlive() { return KVZ_AnalyticalManager::instance.IsAlive(); }

// Ads removed or switched off: the request goes no further.
bool Refused() { return KvzAdsManager::isAdsRemove() || !GlobalConstant::AdsON; }

}  // namespace

bool KvzAdsManager::isAdsRemove() { return engine::Preferences::Get().GetInt(kRemoveAdsKey, 0) == 1; }

void KvzAdsManager::isAdsRemove(bool removed) { engine::Preferences::Get().SetInt(kRemoveAdsKey, removed ? 1 : 0); }

void KvzAdsManager::Awake() {
  if (!_Instance) _Instance = AsRef<KvzAdsManager>();
  GetWorld().DontDestroyOnLoad(GetGameObject());
}

void KvzAdsManager::Init() {
  engine::Log::Info("Application.version " + std::string(engine::Device::AppVersion()));
  // The secondary analytics service's second start of the run (the start chain made the
  // first).
  GetWorld().GetSystem<engine::services::SecondaryAnalytics>().Initialize();
  PostInit();
}

void KvzAdsManager::PostInit() {
  adPriority = GlobalConstant::adPriority;
  // Scene wiring: a missing driver is reported and skipped, never called through.
  KVZ_Admob* admob = admobInstance.Get();
  if (admob) {
    // Middle floor first, then high, then low.
    admob->bannerIDMed = GlobalConstant::KVZ_Admob_Banner_MID;
    admob->InterMediumFloorID = GlobalConstant::KVZ_Admob_Inter_IdMid;
    admob->rewardedIDMed = GlobalConstant::KVZ_Admob_Rewarded_Id_Mid;
    admob->appOpenIDMed = GlobalConstant::KVZ_Admob_AppOpen_Id_Mid;
    admob->bannerIDHigh = GlobalConstant::KVZ_Admob_Banner_HIGH;
    admob->InterHighFloorID = GlobalConstant::KVZ_Admob_Inter_IdHigh;
    admob->rewardedIDHigh = GlobalConstant::KVZ_Admob_Rewarded_Id_High;
    admob->appOpenIDHigh = GlobalConstant::KVZ_Admob_AppOpen_IdHigh;
    admob->LowBannerID = GlobalConstant::KVZ_Admob_Banner_Simple;
    admob->interstitialID = GlobalConstant::KVZ_Admob_Inter_IdLow;
    admob->rewardedIDLow = GlobalConstant::KVZ_Admob_Rewarded_Id_Simple;
    admob->appOpenIDLow = GlobalConstant::KVZ_Admob_AppOpen_Id_Low;
  } else {
    engine::Log::Error("KvzAdsManager: admobInstance is not set; the first ad SDK does not start");
  }
  if (AppLovinMax* max = appLovinMax.Get()) {
    // The facade's own key, not the configuration store's.
    max->MaxSdkKey = MaxSdkKey;
    max->InterstitialAdUnitId = GlobalConstant::InterstitialAdUnitId;
    max->RewardedAdUnitId = GlobalConstant::RewardedAdUnitId;
  } else {
    // Nothing calls the second driver's Init, so its object lives only as long as its
    // scene: a start that comes after that scene is gone finds none, as does a scene
    // without one.
    engine::Log::Warning("KvzAdsManager: no live appLovinMax (not set, or gone with its scene); the second ad SDK gets no key or unit ids");
  }
  engine::services::admob::MobileAds sdk(GetWorld());
  sdk.SetIosAppPauseOnFullScreenAd(true);
  sdk.SetRaiseAdEventsOnMainThread(true);
  if (admob) admob->Initialize();
}

void KvzAdsManager::ShowInterstitial(const std::string& placement) {
  // Set before any test: even a refused request makes the next return to the foreground
  // skip its app-open ad.
  KVZ_Admob::isInterstialAdPresent = true;
  if (Refused()) return;
  KVZ_AnalyticalManager::FB_InterstitialEvent(placement);
  KVZ_AnalyticalManager::GA_InterstitialEvent(placement);
  if (adPriority == AdPriority::Max) {
    if (AppLovinMax* max = appLovinMax.Get()) max->ShowInterstitial();
  } else if (KVZ_Admob* admob = admobInstance.Get()) {
    admob->ShowInterstitial();
  }
}

void KvzAdsManager::ShowRewardedAd(std::function<void()> ac, const std::string& placement) {
  KVZ_Admob::isInterstialAdPresent = true;
  // A refused request keeps the previous callback and never runs this one.
  if (Refused()) return;
  action = ac;
  SendRewarded(std::move(ac), placement);
}

void KvzAdsManager::ShowRewardedAd(const std::string& placement) {
  if (Refused()) return;
  if (GlobalConstant::isLogger) engine::Log::Info("KVZ_Admob.Instance");
  SendRewarded(action, placement);
}

void KvzAdsManager::SendRewarded(std::function<void()> callback, const std::string& placement) {
  if (adPriority == AdPriority::Max) {
    if (AppLovinMax* max = appLovinMax.Get()) max->ShowRewardedAd(std::move(callback));
  } else if (KVZ_Admob* admob = admobInstance.Get()) {
    admob->ShowRewardedAdmob(std::move(callback));
  }
  // Sent whether or not an ad shows.
  if (RouterAlive()) {
    KVZ_AnalyticalManager::FB_VideoEvent(placement);
    KVZ_AnalyticalManager::GA_VideoEvent(placement);
  }
}

void KvzAdsManager::ShowBanner(const std::string& placement) { ShowBannerSlot(placement, &KVZ_Admob::ShowBanner); }

void KvzAdsManager::TopShowBanner(const std::string& placement) { ShowBannerSlot(placement, &KVZ_Admob::TopShowBanner); }

void KvzAdsManager::ShowBannerSlot(const std::string& placement, void (KVZ_Admob::*show)()) {
  if (Refused()) return;
  _isBannerShowing = true;
  if (KVZ_Admob* admob = admobInstance.Get()) (admob->*show)();
  if (RouterAlive()) {
    KVZ_AnalyticalManager::FB_CustomScreenEvent(placement);
    KVZ_AnalyticalManager::GA_CustomScreenEvent(placement);
  }
}

void KvzAdsManager::HideBanner() {
  _isBannerShowing = false;
  _isBannerReady = false;
  if (KVZ_Admob* admob = admobInstance.Get(); admob && admob->bannerView) admob->bannerView.Hide();
}

bool KvzAdsManager::IsBannerAdAvailable() { return _isBannerReady; }

void KvzAdsManager::OnRemoveAds() {
  isAdsRemove(true);
  if (KVZ_Admob* admob = admobInstance.Get(); admob && admob->bannerView) admob->bannerView.Hide();
}
