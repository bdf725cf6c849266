/*
 * Keeps interstitial and rewarded ads loaded through the MAX SDK and shows them on request. Init
 * starts the SDK and subscribes to its initialisation event, which binds the ad handlers and
 * requests the first ad of each kind. From then on the handlers keep the chain going: a closed ad
 * or a failed display requests the next one at once, while a failed load schedules a retry with a
 * doubling delay. An ad is shown only when one is ready and the stored preference does not say
 * that ads were removed.
 */
#include "game/ad_mediation/AppLovinMax.h"

#include <cmath>

#include "BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/services/admob/MobileAds.h"
#include "engine/tween/Tween.h"
#include "game/ad_mediation/KVZ_Admob.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/remote_config_analytics/KVZ_AnalyticalManager.h"

using engine::services::MaxAdInfo;
using engine::services::max::ErrorOrNone;
using engine::services::max::ErrorText;
using engine::services::max::MaxReward;
using engine::services::max::MaxSdk;

engine::Ref<AppLovinMax> AppLovinMax::Instance;

ENGINE_REGISTER_COMPONENT(AppLovinMax, "AppLovinMax") {
  ENGINE_FIELDS(MaxSdkKey, InterstitialAdUnitId, RewardedAdUnitId, isTestAd, IsRewardedLoaded);
  t.Method("Init", &AppLovinMax::Init);
  t.Method("ShowInterstitial", &AppLovinMax::ShowInterstitial);
  t.Method("OnRemoveAds", &AppLovinMax::OnRemoveAds);
  // RetryAfterFailure is given this name and the next as strings, so a rename has to change both
  // places.
  t.Method("LoadInterstitial", &AppLovinMax::LoadInterstitial);
  t.Method("LoadRewardedAd", &AppLovinMax::LoadRewardedAd);
}

namespace {
constexpr const char* kRemoveAdsKey = "RemoveAds";
}

AppLovinMax::AppLovinMax()
    : MaxSdkKey(build_settings::kMaxSdkKey),
      InterstitialAdUnitId(build_settings::kInterstitialAdUnitId),
      RewardedAdUnitId(build_settings::kRewardedAdUnitId) {}

MaxSdk& AppLovinMax::Sdk() const { return MaxSdk::Of(GetWorld()); }

void AppLovinMax::Awake() {
  // The first component to wake registers itself; a later one leaves an Instance that is set
  // alone.
  if (!Instance) Instance = AsRef<AppLovinMax>();
}

// The subscribed lambdas hold a plain `this`, so the connections are dropped here, before the
// component is gone.
void AppLovinMax::OnDestroy() {
  sdkInitialized_.Disconnect();
  interstitialEvents_.clear();
  rewardedEvents_.clear();
}

void AppLovinMax::Init() {
  engine::Log::Info("Application.version " + std::string(engine::Device::AppVersion()));
  // Comes before the ISMAXON check, so the object outlives scene changes even when MAX is switched
  // off.
  GetWorld().DontDestroyOnLoad(GetGameObject());
  if (!GlobalConstant::ISMAXON) return;
  Sdk().SetSdkKey(MaxSdkKey);
  Sdk().InitializeSdk();
  PostInit();
}

void AppLovinMax::PostInit() {
  // The SDK reports its initialisation in a later frame, so subscribing after the request
  // still sees it.
  sdkInitialized_ = Sdk().onSdkInitialized.Subscribe([this](const engine::services::max::MaxSdkConfiguration&) { OnSdkInitialized(); });
  // The first ad SDK's two options, as the facade sets them.
  engine::services::admob::MobileAds firstSdk(GetWorld());
  firstSdk.SetIosAppPauseOnFullScreenAd(true);
  firstSdk.SetRaiseAdEventsOnMainThread(true);
}

void AppLovinMax::OnSdkInitialized() {
  // AdsON is read when the SDK reports, not when Init runs. If it is off at that moment, no ad
  // handler is bound and no first load is requested.
  if (!GlobalConstant::AdsON) return;
  engine::Log::Info("MAX SDK Initialized");
  InitializeInterstitialAds();
  InitializeRewardedAds();
}

// Wraps a member function as an event handler. Args is deduced from both the event and the
// handler, so a handler with the wrong signature does not compile. The caller must keep the
// returned connection to be able to end the subscription.
template <class... Args>
engine::Connection AppLovinMax::Bind(engine::services::SdkEvent<Args...>& event,
                                                      void (AppLovinMax::*handler)(const Args&...)) {
  return event.Subscribe([this, handler](const Args&... args) { (this->*handler)(args...); });
}

void AppLovinMax::InitializeInterstitialAds() {
  if (!GlobalConstant::AdsON) return;
  auto& events = Sdk().interstitial;
  // Old connections go first, so running this again does not bind each handler twice and request
  // two loads for one closed ad.
  interstitialEvents_.clear();
  interstitialEvents_.push_back(Bind(events.onAdLoaded, &AppLovinMax::OnInterstitialLoadedEvent));
  interstitialEvents_.push_back(Bind(events.onAdLoadFailed, &AppLovinMax::OnInterstitialFailedEvent));
  interstitialEvents_.push_back(Bind(events.onAdDisplayFailed, &AppLovinMax::InterstitialFailedToDisplayEvent));
  interstitialEvents_.push_back(Bind(events.onAdHidden, &AppLovinMax::OnInterstitialDismissedEvent));
  // The router's operations use no state of a router, so the report goes out whichever
  // router is registered (or none).
  interstitialEvents_.push_back(events.onAdRevenuePaid.Subscribe(&KVZ_AnalyticalManager::Revenue_ReportMax));
  LoadInterstitial();
}

void AppLovinMax::InitializeRewardedAds() {
  auto& events = Sdk().rewarded;
  rewardedEvents_.clear();
  rewardedEvents_.push_back(Bind(events.onAdLoaded, &AppLovinMax::OnRewardedAdLoadedEvent));
  rewardedEvents_.push_back(Bind(events.onAdLoadFailed, &AppLovinMax::OnRewardedAdFailedEvent));
  rewardedEvents_.push_back(Bind(events.onAdDisplayFailed, &AppLovinMax::OnRewardedAdFailedToDisplayEvent));
  rewardedEvents_.push_back(Bind(events.onAdDisplayed, &AppLovinMax::OnRewardedAdDisplayedEvent));
  rewardedEvents_.push_back(Bind(events.onAdClicked, &AppLovinMax::OnRewardedAdClickedEvent));
  rewardedEvents_.push_back(Bind(events.onAdHidden, &AppLovinMax::OnRewardedAdDismissedEvent));
  rewardedEvents_.push_back(Bind(events.onAdReceivedReward, &AppLovinMax::OnRewardedAdReceivedRewardEvent));
  rewardedEvents_.push_back(events.onAdRevenuePaid.Subscribe(&KVZ_AnalyticalManager::Revenue_ReportMax));
  LoadRewardedAd();
}

// Serves both direct requests and the delayed retry, which calls it by name.
void AppLovinMax::LoadInterstitial() {
  ClearDueLoad(scheduledInterstitialLoad_);
  Sdk().LoadInterstitial(InterstitialAdUnitId);
}

void AppLovinMax::LoadRewardedAd() {
  ClearDueLoad(scheduledRewardedLoad_);
  Sdk().LoadRewardedAd(RewardedAdUnitId);
}

// Forgets a recorded retry once its time has come. With a retry due at game time 12, a load at 11
// leaves the record, since the delayed call is still to come, and a load at 12 clears it. The
// small margin absorbs rounding in the summed times.
void AppLovinMax::ClearDueLoad(std::optional<ScheduledLoad>& scheduled) const {
  if (scheduled && GetWorld().GetTime().GetTime() + 1e-6 >= scheduled->dueGameTime) scheduled.reset();
}

// Counts the failure before computing the delay, so the first retry waits 2 seconds, the second 4
// and the third 8; a successful load sets the counter back to 0. The record in `scheduled` must
// use the same game clock that ClearDueLoad compares against.
void AppLovinMax::RetryAfterFailure(int& retryAttempt, const char* method, std::optional<ScheduledLoad>& scheduled) {
  ++retryAttempt;
  const double retryDelay = std::pow(2.0, retryAttempt);
  const auto seconds = static_cast<float>(retryDelay);
  engine::tween::DelayedMethodCall(*this, method, seconds);
  scheduled = ScheduledLoad{seconds, GetWorld().GetTime().GetTime() + seconds};
}

// ---------------------------------------------------------------- interstitial events

void AppLovinMax::OnInterstitialLoadedEvent(const std::string&, const MaxAdInfo&) { interstitialRetryAttempt = 0; }

void AppLovinMax::OnInterstitialFailedEvent(const std::string&, const ErrorOrNone&) {
  RetryAfterFailure(interstitialRetryAttempt, "LoadInterstitial", scheduledInterstitialLoad_);
}

void AppLovinMax::InterstitialFailedToDisplayEvent(const std::string&, const ErrorOrNone& errorInfo, const MaxAdInfo&) {
  engine::Log::Info("Interstitial failed to display with error code: " + ErrorText(errorInfo));
  // A failed display reloads without delay and leaves the retry counter alone; only failed loads
  // back off.
  LoadInterstitial();
}

void AppLovinMax::OnInterstitialDismissedEvent(const std::string&, const MaxAdInfo&) {
  engine::Log::Info("Interstitial dismissed");
  // Requests the next ad as soon as this one closes, to have it ready for a later
  // ShowInterstitial.
  LoadInterstitial();
}

// ---------------------------------------------------------------- rewarded events

void AppLovinMax::OnRewardedAdLoadedEvent(const std::string&, const MaxAdInfo&) {
  engine::Log::Info("Rewarded ad loaded");
  IsRewardedLoaded = true;
  rewardedRetryAttempt = 0;
}

void AppLovinMax::OnRewardedAdFailedEvent(const std::string&, const ErrorOrNone& errorInfo) {
  engine::Log::Info("Rewarded ad failed to load with error code: " + ErrorText(errorInfo));
  // Cleared while the retry is pending; the next successful load sets it again.
  IsRewardedLoaded = false;
  RetryAfterFailure(rewardedRetryAttempt, "LoadRewardedAd", scheduledRewardedLoad_);
}

void AppLovinMax::OnRewardedAdFailedToDisplayEvent(const std::string&, const ErrorOrNone& errorInfo, const MaxAdInfo&) {
  engine::Log::Info("Rewarded ad failed to display with error code: " + ErrorText(errorInfo));
  LoadRewardedAd();
}

void AppLovinMax::OnRewardedAdDisplayedEvent(const std::string&, const MaxAdInfo&) { engine::Log::Info("Rewarded ad displayed"); }

void AppLovinMax::OnRewardedAdClickedEvent(const std::string&, const MaxAdInfo&) { engine::Log::Info("Rewarded ad clicked"); }

void AppLovinMax::OnRewardedAdDismissedEvent(const std::string&, const MaxAdInfo&) {
  engine::Log::Info("Rewarded ad dismissed");
  LoadRewardedAd();
}

// Hands over the callback stored by the latest ShowRewardedAd that got past its removed-ads check.
// The reward depends on this event alone, not on the ad being closed.
void AppLovinMax::OnRewardedAdReceivedRewardEvent(const std::string&, const MaxReward&, const MaxAdInfo&) {
  // A fault inside the game's callback (a scene without the checkpoint it needs) is logged
  // and stays out of the SDK's event, as with the first driver's rewarded close.
  GetWorld().Guard(*this, "reward callback", [this] { GlobalConstant::RewardedAdsWatched(action); });
  engine::Log::Info("Rewarded ad received reward");
}

// ---------------------------------------------------------------- show requests

void AppLovinMax::ShowInterstitial() {
  // Either early return also skips the analytics report, so the two placements below count only
  // requests made while ads are allowed.
  if (!GlobalConstant::AdsON) return;
  if (isAdsRemove()) return;
  std::string placement;
  if (Sdk().IsInterstitialReady(InterstitialAdUnitId)) {
    // Set before the show call, so that whatever the call triggers already sees the flag.
    KVZ_Admob::isInterstialAdPresent = true;
    Sdk().ShowInterstitial(InterstitialAdUnitId);
    placement = "Max_Inter_Shown";
  } else {
    // The load and retry chain is already running; nothing to request here.
    placement = "Max_Inter_Failed";
  }
  // The router's operations need no live router.
  KVZ_AnalyticalManager::FB_InterstitialEvent(placement);
  KVZ_AnalyticalManager::GA_InterstitialEvent(placement);
}

void AppLovinMax::ShowRewardedAd(std::function<void()> ac) {
  if (isAdsRemove()) return;
  // Stored before the ad is shown, so the reward event finds it even if it arrives during the
  // call. When no ad is ready, nothing is shown and the callback is not run here.
  action = std::move(ac);
  if (Sdk().IsRewardedAdReady(RewardedAdUnitId)) Sdk().ShowRewardedAd(RewardedAdUnitId);
}

// Stores the choice first; from then on both show methods return before reaching the SDK. Loads do
// not check it.
void AppLovinMax::OnRemoveAds() {
  isAdsRemove(true);
  // Without a registered facade there is no bottom banner to hide.
  if (KvzAdsManager::_Instance) KvzAdsManager::_Instance->HideBanner();
}

// A missing key reads as 0, so ads count as present until the overload below stores 1.
bool AppLovinMax::isAdsRemove() { return engine::Preferences::Get().GetInt(kRemoveAdsKey, 0) == 1; }
void AppLovinMax::isAdsRemove(bool removed) { engine::Preferences::Get().SetInt(kRemoveAdsKey, removed ? 1 : 0); }
