#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The second ad SDK's driver: one interstitial and one rewarded unit, retried after 2, 4,
// 8 ... seconds.
class AppLovinMax : public engine::Component {
 public:
  static engine::Ref<AppLovinMax> Instance;

  std::string MaxSdkKey;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;

  // Starts the second SDK (nothing in the game calls it).
  void Init();
  void ShowInterstitial();
  void ShowRewardedAd(std::function<void()> ac);
  void OnRemoveAds();

  // The stored preference "RemoveAds": exactly 1 means ads are removed.
  static bool isAdsRemove();
  static void isAdsRemove(bool removed);
};
