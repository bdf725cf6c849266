#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/max/MaxSdk.h"

// The second ad SDK's driver: one interstitial and one rewarded unit. Once started by Init
// it keeps both loading, reloads after every show, retries a failed load after 2, 4, 8 ...
// seconds of game time without limit, runs the game's rewarded callback on the reward
// event and hands every paid-ad event to the analytics router's revenue report.
//
// Nothing in the game calls Init: it is there for a scene's control or a scenario step,
// and a useful start comes after the ads facade has filled the key and unit ids.
class AppLovinMax : public engine::Component {
 public:
  AppLovinMax();

  std::string MaxSdkKey;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;

 private:
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;

 public:
  // The first driver that woke (while none is alive).
  static engine::Ref<AppLovinMax> Instance;

  bool isTestAd = false;
  bool IsRewardedLoaded = false;
  // The callback of the last rewarded request that passed the ads-removed test; never
  // cleared, and the reward event runs whichever is stored then.
  std::function<void()> action;

  void Awake() override;
  void OnDestroy() override;

  // Starts the second SDK when GlobalConstant::ISMAXON is true (read now), and keeps the
  // driver's object across scene loads in any case.
  void Init();
  void ShowInterstitial();
  void ShowRewardedAd(std::function<void()> ac);
  void OnRemoveAds();

  // Ask the SDK to load the unit. Also reached by name through the engine's delayed call,
  // for the retries.
  void LoadInterstitial();
  void LoadRewardedAd();

  // The stored preference "RemoveAds": exactly 1 means ads are removed.
  static bool isAdsRemove();
  static void isAdsRemove(bool removed);

  // For tests and the runner: the retry counters, and the latest reload scheduled after
  // a failure that has not run yet.
  struct ScheduledLoad {
    float delay;         // seconds of game time it was scheduled after
    double dueGameTime;  // the world's game time at which it runs
  };
  int InterstitialRetryAttempt() const { return interstitialRetryAttempt; }
  int RewardedRetryAttempt() const { return rewardedRetryAttempt; }
  const std::optional<ScheduledLoad>& ScheduledInterstitialLoad() const { return scheduledInterstitialLoad_; }
  const std::optional<ScheduledLoad>& ScheduledRewardedLoad() const { return scheduledRewardedLoad_; }

 private:
  void PostInit();
  void OnSdkInitialized();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();

  void OnInterstitialLoadedEvent(const std::string& adUnitId, const engine::services::MaxAdInfo& adInfo);
  void OnInterstitialFailedEvent(const std::string& adUnitId, const engine::services::max::ErrorOrNone& errorInfo);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const engine::services::max::ErrorOrNone& errorInfo,
                                        const engine::services::MaxAdInfo& adInfo);
  void OnInterstitialDismissedEvent(const std::string& adUnitId, const engine::services::MaxAdInfo& adInfo);

  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const engine::services::MaxAdInfo& adInfo);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, const engine::services::max::ErrorOrNone& errorInfo);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const engine::services::max::ErrorOrNone& errorInfo,
                                        const engine::services::MaxAdInfo& adInfo);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const engine::services::MaxAdInfo& adInfo);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const engine::services::MaxAdInfo& adInfo);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId, const engine::services::MaxAdInfo& adInfo);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::services::max::MaxReward& reward,
                                       const engine::services::MaxAdInfo& adInfo);

  // Counts the failure and schedules `method` after 2^count seconds of game time.
  void RetryAfterFailure(int& retryAttempt, const char* method, std::optional<ScheduledLoad>& scheduled);
  // Forgets a scheduled reload once its time has come.
  void ClearDueLoad(std::optional<ScheduledLoad>& scheduled) const;

  engine::services::max::MaxSdk& Sdk() const;
  // Subscribes one of this driver's handlers to an SDK event.
  template <class... Args>
  engine::Connection Bind(engine::services::SdkEvent<Args...>& event, void (AppLovinMax::*handler)(const Args&...));

  // The driver's handlers on the SDK's events; they go with the driver. Subscribing again
  // (a second Init) replaces them, so each event has one handler of this driver.
  engine::Connection sdkInitialized_;
  std::vector<engine::Connection> interstitialEvents_;
  std::vector<engine::Connection> rewardedEvents_;
  std::optional<ScheduledLoad> scheduledInterstitialLoad_;
  std::optional<ScheduledLoad> scheduledRewardedLoad_;
};
