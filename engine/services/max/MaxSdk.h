#pragma once

// The second ad SDK as the game sees it: an SDK key, initialisation, and one interstitial
// and one rewarded ad per unit id (load, ready test, show), with their events.
//
//   auto& sdk = engine::services::max::MaxSdk::Of(GetWorld());
//   subscription = sdk.interstitial.onAdLoaded.Subscribe([](const std::string& unit, const MaxAdInfo& info) { ... });
//   sdk.LoadInterstitial(unitId);
//
// Every completion and event arrives on the main thread, through the main-thread queue
// in a later frame, never inside the call that caused it. Which ads fill, fail or take
// how long is the outside world's business (scripted by tests and the runner).

#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/services/AdRevenue.h"
#include "engine/services/SdkEvent.h"

namespace engine {
class World;
}

namespace engine::services::max {

// What the SDK says about a failed load or show.
struct MaxErrorInfo {
  int code = 0;
  std::string message;

  // The record's own text form.
  std::string ToString() const { return fmt::format("[ErrorInfo code: {}, message: {}]", code, message); }
};

// The error text of an event, empty when the SDK gives no error information.
inline std::string ErrorText(const std::optional<MaxErrorInfo>& error) { return error ? error->ToString() : std::string(); }

// The reward of a rewarded ad watched to its end.
struct MaxReward {
  std::string label;
  int amount = 0;
};

struct MaxSdkConfiguration {
  bool isSuccessfullyInitialized = true;
};

using ErrorOrNone = std::optional<MaxErrorInfo>;

// The events of one ad format, for every unit id of that format.
struct MaxAdEvents {
  SdkEvent<std::string, MaxAdInfo> onAdLoaded;
  SdkEvent<std::string, ErrorOrNone> onAdLoadFailed;
  SdkEvent<std::string, ErrorOrNone, MaxAdInfo> onAdDisplayFailed;
  SdkEvent<std::string, MaxAdInfo> onAdDisplayed;
  SdkEvent<std::string, MaxAdInfo> onAdClicked;
  SdkEvent<std::string, MaxAdInfo> onAdHidden;
  // Raised with the revenue record of an ad right after it is displayed.
  SdkEvent<std::string, MaxAdInfo> onAdRevenuePaid;
};

struct MaxRewardedEvents : MaxAdEvents {
  // Raised before the ad is hidden, once per show, when the user watched it to its end.
  SdkEvent<std::string, MaxReward, MaxAdInfo> onAdReceivedReward;
};

class MaxSdk {
 public:
  // The SDK of `world` (one per world, living as long as it).
  static MaxSdk& Of(World& world);

  virtual ~MaxSdk() = default;

  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  // Starts the SDK; onSdkInitialized follows in a later frame, once per call.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  // A load is answered by onAdLoaded or onAdLoadFailed (or, when the network
  // never answers, by nothing). Loading before the SDK is initialised fails.
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  // True while a loaded ad of the unit is held and not yet shown.
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  // Shows the held ad: displayed (and revenue paid) follow, and hidden once the user
  // closes it; without a ready ad, display failed.
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  SdkEvent<MaxSdkConfiguration> onSdkInitialized;
  MaxAdEvents interstitial;
  MaxRewardedEvents rewarded;
};

}  // namespace engine::services::max
