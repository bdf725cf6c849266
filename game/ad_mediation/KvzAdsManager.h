#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The ads facade over the two ad SDK drivers.
class KvzAdsManager : public engine::Component {
 public:
  // Which ad SDK is asked first.
  enum class AdPriority { Admob = 0, Max = 1 };

  static engine::Ref<KvzAdsManager> _Instance;

  // Starts ad mediation once remote configuration has written the configuration store.
  void Init();

  // Asks for an interstitial ad at a placement ("IButton").
  void ShowInterstitial(const std::string& placement);
  // Asks for a rewarded ad; `ac` runs once the ad has been delivered.
  void ShowRewardedAd(std::function<void()> ac, const std::string& placement);
  // Hides the bottom banner.
  void HideBanner();
};
