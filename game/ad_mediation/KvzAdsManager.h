#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The ads facade over the two ad SDK drivers.
class KvzAdsManager : public engine::Component {
 public:
  // Which ad SDK is asked first.
  enum class AdPriority { Admob = 0, Max = 1 };

  static engine::Ref<KvzAdsManager> _Instance;
};
