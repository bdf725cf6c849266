#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class AppLovinMax;
class KVZ_Admob;

// The ads facade: the one entry point through which the game asks for ads. For each
// interstitial request and each rewarded request with a callback it marks a full-screen ad
// as present, applies the ads-removed preference and the master switch, reports the
// request to the analytics router and hands it to the driver that `adPriority` names.
// The first facade to wake registers itself; every facade's object survives scene loads.
class KvzAdsManager : public engine::Component {
 public:
  // Which ad SDK is asked first.
  enum class AdPriority { Admob = 0, Max = 1 };

  static engine::Ref<KvzAdsManager> _Instance;

  // Overwritten from the configuration store by Init.
  AdPriority adPriority = AdPriority::Admob;

 private:
  bool _isBannerShowing = false;
  bool _isBannerReady = false;
  bool _isFlooringBannerReady = false;
  bool _isFlooringBannerShowing = false;
  bool isMRecShowing = false;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;

 public:
  // The second ad SDK's key (a setting of the scene); Init copies it into `appLovinMax`.
  std::string MaxSdkKey;
  engine::Ref<KVZ_Admob> admobInstance;
  engine::Ref<AppLovinMax> appLovinMax;
  // The callback of the last rewarded request that passed the switches; the first driver
  // runs it when its rewarded ad closes. Never cleared.
  std::function<void()> action;

  void Awake() override;

  // Starts ad mediation once remote configuration has written the configuration store:
  // copies the configuration into both drivers and starts the first one.
  void Init();

  // Asks for an interstitial ad at a placement ("IButton").
  void ShowInterstitial(const std::string& placement);
  // Asks for a rewarded ad; `ac` becomes the pending callback, which the first driver runs
  // when the ad closes (the second on its reward). A refused request never runs `ac`.
  void ShowRewardedAd(std::function<void()> ac, const std::string& placement);
  // The same with the pending callback, leaving it and the present flag as they are.
  void ShowRewardedAd(const std::string& placement);
  // Bottom and top banner of the first driver.
  void ShowBanner(const std::string& placement);
  void TopShowBanner(const std::string& placement);
  // Hides the bottom banner.
  void HideBanner();
  // Always false: nothing marks a banner as ready.
  bool IsBannerAdAvailable();
  // Stores "RemoveAds" = 1 and hides the bottom banner.
  void OnRemoveAds();

  // The stored preference "RemoveAds": exactly 1 means ads are removed.
  static bool isAdsRemove();
  static void isAdsRemove(bool removed);

  bool BannerShowingFlag() const { return _isBannerShowing; }

 private:
  void PostInit();
  // Both rewarded requests past their switches: the driver that adPriority names, then the
  // video event.
  void SendRewarded(std::function<void()> callback, const std::string& placement);
  // Both banner shows: the switches, the flag, the driver's slot, the screen event.
  void ShowBannerSlot(const std::string& placement, void (KVZ_Admob::*show)());
};
