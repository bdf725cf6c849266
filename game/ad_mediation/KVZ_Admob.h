#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The first ad SDK's driver: banners, interstitial, rewarded and app-open ads, each
// loaded over three ad floors.
class KVZ_Admob : public engine::Component {
 public:
  // Set whenever a full-screen ad was requested or shown; the next return to the
  // foreground clears it instead of showing an app-open ad.
  static bool isInterstialAdPresent;
};
