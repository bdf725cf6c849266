#pragma once

// One ad or banner view of the network, shared by the game's handles and, while it is on
// screen or has answers pending, by the network.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/services/SdkEvent.h"
#include "engine/services/admob/AdNetwork.h"

namespace engine::services::admob::detail {

struct AdState {
  AdNetwork* network = nullptr;
  std::uint64_t id = 0;
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  double loadedAt = 0.0;
  bool loaded = false;
  bool shown = false;
  bool destroyed = false;
  // Banners.
  AdSize size;
  AdPosition position = AdPosition::Top;
  bool visible = true;
  bool impressionSent = false;
  // The reward handler of the running show (rewarded ads).
  std::function<void(const Reward&)> onReward;

  // The handlers the game added; they go with the ad.
  SdkEvent<> opened, closed, impression, clicked, loadedEvent;
  SdkEvent<AdError> failedToShow, loadFailed;
  SdkEvent<AdValue> paid;
};

}  // namespace engine::services::admob::detail
