#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace engine::services::detail {

// What a stand-in service has yet to answer: work due at a moment of real time, handed to
// the world's main-thread queue by PostDue (from the service's BeginFrame), earliest
// first and, at the same moment, in the order it was scheduled.
class DeliveryQueue {
 public:
  void Schedule(double dueRealTime, std::function<void()> work) { pending_.push_back({dueRealTime, ++sequence_, std::move(work)}); }

  void PostDue(World& world, double nowRealTime) {
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const Pending& p) { return p.dueRealTime > nowRealTime + 1e-9; });
    std::vector<Pending> due(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
      return a.dueRealTime != b.dueRealTime ? a.dueRealTime < b.dueRealTime : a.sequence < b.sequence;
    });
    for (Pending& p : due) world.Post(std::move(p.work));
  }

 private:
  struct Pending {
    double dueRealTime;
    std::uint64_t sequence;
    std::function<void()> work;
  };
  std::vector<Pending> pending_;
  std::uint64_t sequence_ = 0;
};

}  // namespace engine::services::detail
