#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/tween/Tween.h"

namespace engine::tween {

namespace detail {
struct TweenState;
}

// The tweens, sequences and delayed calls of one world, advanced in phase 3 of every frame
// (see Tween.h for the timing rules). Created on first use by the tween functions; game
// code rarely needs it directly.
class TweenSystem final : public System {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;

  void AdvanceTimers(const Time& time) override;

  // Stops a tween or sequence (and the tweens appended to it) without callbacks; unknown or
  // ended ids are ignored.
  void Kill(TweenId id);
  bool IsActive(TweenId id) const;
  // Tweens, sequences and delayed calls still running (tweens inside sequences included).
  std::size_t ActiveCount() const { return liveCount_; }

  // Internal, for the tween functions: a new state in its slot, advancing from the next
  // frame. The reference stays valid until the state has ended and a frame has advanced.
  detail::TweenState& Create(Owner owner);
  // The live state of an id, or nullptr.
  detail::TweenState* Find(TweenId id) const;

 private:
  // A state in place, with the generation that makes its ids unique. Slots live in
  // chunks that never move, so states sit side by side in creation order and references
  // to them stay valid while others are created.
  struct Slot;
  static constexpr std::uint32_t kChunkSize = 256;
  Slot& SlotAt(std::uint32_t index) const;

  void Advance(detail::TweenState& state, double dt);
  void AdvanceSequence(detail::TweenState& sequence);
  // Marks a state as ended (and a sequence's items with it), without callbacks.
  void End(detail::TweenState& state);
  void RunCallback(detail::TweenState& state, std::function<void()>& callback);
  void ReportFailure(const detail::TweenState& state, const char* where, const char* what);
  void Compact();

  std::vector<std::unique_ptr<Slot[]>> chunks_;
  std::uint32_t slotCount_ = 0;
  std::vector<std::uint32_t> freeSlots_;
  // Slot indexes of every state not yet removed, in creation order.
  std::vector<std::uint32_t> order_;
  // Reused by Compact: the ended states, released once the lists are consistent again.
  std::vector<detail::TweenState> released_;
  std::size_t liveCount_ = 0;
  std::size_t endedCount_ = 0;
};

}  // namespace engine::tween
