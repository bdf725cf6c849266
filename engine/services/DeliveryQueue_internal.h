#pragma once

// What the ad and consent SDK stand-ins share to answer the game: a queue of answers due
// at moments of real time, and the guarded run of a delivery or of an event's handlers.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/SdkEvent.h"

namespace engine::services::detail {

// Answers a stand-in service has yet to give. Each is due `delay` seconds of real time
// after the moment it was scheduled, and never in the frame that scheduled it (a delay of
// 0 answers in the next frame; so does one scheduled between frames). Due answers come
// out earliest first and, at the same moment, in the order they were scheduled; an answer
// scheduled while due ones are handed out waits for a later frame.
class DeliveryQueue {
 public:
  void Schedule(const Time& now, double delaySeconds, std::function<void()> work) {
    pending_.push_back({now.GetRealtime() + std::max(0.0, delaySeconds), now.FrameCount(), ++sequence_, std::move(work)});
  }

  // Removes and returns the answers due in the frame `now`.
  std::vector<std::function<void()>> TakeDue(const Time& now) {
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) {
      return p.scheduledFrame >= now.FrameCount() || p.dueRealTime > now.GetRealtime() + 1e-9;
    });
    std::vector<Pending> due(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
      return a.dueRealTime != b.dueRealTime ? a.dueRealTime < b.dueRealTime : a.sequence < b.sequence;
    });
    std::vector<std::function<void()>> work;
    work.reserve(due.size());
    for (Pending& p : due) work.push_back(std::move(p.work));
    return work;
  }

  // Hands the due answers to the world's main-thread queue, which runs them this frame
  // when called from System::BeginFrame.
  void PostDue(World& world, const Time& now) {
    for (auto& work : TakeDue(now)) world.Post(std::move(work));
  }

  std::size_t Size() const { return pending_.size(); }
  void Clear() { pending_.clear(); }

 private:
  struct Pending {
    double dueRealTime;
    long scheduledFrame;
    std::uint64_t sequence;
    std::function<void()> work;
  };
  std::vector<Pending> pending_;
  std::uint64_t sequence_ = 0;
};

// Runs `fn`; what it throws is logged as an error of `what` and goes no further.
template <class F>
void RunReporting(World& world, const char* what, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    world.ReportException(nullptr, what, e.what());
  } catch (...) {
    world.ReportException(nullptr, what, "unknown exception");
  }
}

// Raises an event to the game: a handler that throws is logged as an error of `what`, and
// the handlers after it still run.
template <class... Args>
void RaiseReporting(World& world, const char* what, const SdkEvent<Args...>& event, const Args&... args) {
  event.ForEachHandler([&](const auto& handler) { RunReporting(world, what, [&] { handler(args...); }); });
}

}  // namespace engine::services::detail
