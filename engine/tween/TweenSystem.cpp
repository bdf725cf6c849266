#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenState_internal.h"

namespace engine::tween {
namespace {

using detail::SequenceItem;
using detail::TweenKind;
using detail::TweenState;

// Ends are reached within this many seconds, which absorbs the rounding of summed frame
// durations (30 x 1/60 s must end a 0.5 s tween).
constexpr double kTimeTolerance = 1e-9;

bool IsTransformTween(TweenKind kind) {
  return kind == TweenKind::Position || kind == TweenKind::LocalPosition || kind == TweenKind::Rotation ||
         kind == TweenKind::LocalRotation || kind == TweenKind::LocalScale;
}

// Seconds from start to end over every run; only meaningful for a finite loop count.
double TotalDuration(const TweenState& s) { return s.duration > 0.0 ? s.duration * s.loops : 0.0; }

// Sets the value `elapsed` seconds into the tween; returns true (with the end value
// applied) once it has run its course.
inline bool StepValue(TweenState& s, double elapsed) {
  const double d = s.duration;
  // Durations of 0 or less (and NaN, from bad data) end at the first advance.
  if (!(d > 0.0) || (s.loops > 0 && elapsed + kTimeTolerance >= d * s.loops)) {
    const bool backAtStart = s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0;
    detail::ApplyValue(s, backAtStart ? 0.0f : 1.0f);
    return true;
  }
  // The run in progress: a frame that lands on a boundary (within the tolerance) shows the
  // end of the run just finished rather than the start of the next.
  const double run = std::max(0.0, std::ceil((elapsed - kTimeTolerance) / d) - 1.0);
  const double local = std::clamp((elapsed - run * d) / d, 0.0, 1.0);
  // Odd runs go back (run is a whole number; below 2^53 its parity is exact as an integer).
  const bool odd = run < 9.0e15 ? (static_cast<std::int64_t>(run) & 1) != 0 : std::fmod(run, 2.0) == 1.0;
  const bool backwards = s.loopType == LoopType::Yoyo && odd;
  detail::ApplyValue(s, Evaluate(s.ease, static_cast<float>(backwards ? 1.0 - local : local)));
  return false;
}

}  // namespace

struct TweenSystem::Slot {
  std::uint32_t generation = 1;
  bool used = false;
  TweenState state;
};

TweenSystem::Slot& TweenSystem::SlotAt(std::uint32_t index) const { return chunks_[index / kChunkSize][index % kChunkSize]; }

TweenSystem::TweenSystem(World& world) : System(world) {
  // A chunk's worth of slots in the lists from the start, so that the first tweens of a
  // scene (a door swinging in gameplay) do not grow them.
  freeSlots_.reserve(kChunkSize);
  order_.reserve(kChunkSize);
}

TweenSystem::~TweenSystem() = default;

TweenState& TweenSystem::Create(Owner owner) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = slotCount_++;
    if (index / kChunkSize >= chunks_.size()) chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
  }
  Slot& slot = SlotAt(index);
  slot.used = true;
  TweenState& s = slot.state;
  s.id = (static_cast<TweenId>(slot.generation) << 32) | (static_cast<TweenId>(index) + 1);
  s.owner = std::move(owner);
  s.createdFrame = GetWorld().GetTime().FrameCount();
  order_.push_back(index);
  ++liveCount_;
  return s;
}

TweenState* TweenSystem::Find(TweenId id) const {
  const auto low = static_cast<std::uint32_t>(id & 0xffffffffu);
  if (low == 0 || low > slotCount_) return nullptr;
  Slot& slot = SlotAt(low - 1);
  if (slot.generation != static_cast<std::uint32_t>(id >> 32) || !slot.used || slot.state.ended) return nullptr;
  return &slot.state;
}

bool TweenSystem::IsActive(TweenId id) const { return Find(id) != nullptr; }

void TweenSystem::Kill(TweenId id) {
  if (TweenState* s = Find(id)) End(*s);
}

void TweenSystem::End(TweenState& s) {
  if (s.ended) return;
  s.ended = true;
  --liveCount_;
  ++endedCount_;
  if (s.kind == TweenKind::Sequence)
    for (const SequenceItem& item : s.items)
      if (item.kind == SequenceItem::Kind::Tween)
        if (TweenState* child = Find(item.tween)) End(*child);
}

void TweenSystem::AdvanceTimers(const Time& time) {
  const long frame = time.FrameCount();
  const double gameDelta = time.DeltaTimeExact();
  const double realDelta = time.UnscaledDeltaTimeExact();
  // States created from here on (by callbacks) start advancing next frame anyway.
  const std::size_t count = order_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenState& s = SlotAt(order_[i]).state;
    if (s.ended || s.sequence != 0 || frame <= s.createdFrame) continue;
    const double dt = s.realTime ? realDelta : gameDelta;
    if (IsTransformTween(s.kind)) {
      // The common case, inline: a transform tween's step only sets a transform (nothing
      // there throws); its completion callback runs guarded as any other.
      if (!s.owner.IsAlive()) {
        End(s);
        continue;
      }
      s.elapsed += dt;
      if (StepValue(s, s.elapsed)) {
        End(s);
        RunCallback(s, s.onComplete);
      }
      continue;
    }
    Advance(s, dt);
  }
  if (endedCount_ > 0) Compact();
}

void TweenSystem::Advance(TweenState& s, double dt) {
  try {
    if (!s.owner.IsAlive()) {
      End(s);
      return;
    }
    s.elapsed += dt;
    if (s.kind == TweenKind::Sequence) {
      AdvanceSequence(s);
    } else if (StepValue(s, s.elapsed)) {
      End(s);
      RunCallback(s, s.onComplete);
    }
  } catch (const std::exception& e) {
    ReportFailure(s, "tween", e.what());
    End(s);
  } catch (...) {
    ReportFailure(s, "tween", "unknown exception");
    End(s);
  }
}

void TweenSystem::AdvanceSequence(TweenState& seq) {
  // Items are read by index and copied before any callback: a callback may append to the
  // sequence (growing `items`) or kill it.
  while (!seq.ended && seq.cursor < seq.items.size()) {
    const double local = seq.elapsed - seq.cursorStart;
    const SequenceItem::Kind kind = seq.items[seq.cursor].kind;
    if (kind == SequenceItem::Kind::Interval) {
      const double seconds = seq.items[seq.cursor].seconds;
      if (local + kTimeTolerance < seconds) return;
      seq.cursorStart += seconds;
      ++seq.cursor;
      seq.cursorStarted = false;
    } else if (kind == SequenceItem::Kind::Callback) {
      std::function<void()> callback = std::move(seq.items[seq.cursor].callback);
      ++seq.cursor;
      seq.cursorStarted = false;
      RunCallback(seq, callback);
    } else {
      TweenState* child = Find(seq.items[seq.cursor].tween);
      if (!child || !child->owner.IsAlive()) {
        if (child) End(*child);
        ++seq.cursor;
        seq.cursorStarted = false;
        continue;
      }
      if (!seq.cursorStarted) {
        seq.cursorStarted = true;
        detail::CaptureStart(*child);
      }
      child->elapsed = local;
      if (!StepValue(*child, local)) return;
      seq.cursorStart += TotalDuration(*child);
      ++seq.cursor;
      seq.cursorStarted = false;
      End(*child);
      RunCallback(*child, child->onComplete);
    }
  }
  if (!seq.ended) {
    End(seq);
    RunCallback(seq, seq.onComplete);
  }
}

void TweenSystem::RunCallback(TweenState& s, std::function<void()>& callback) {
  if (!callback) return;
  // Moved out first: the callback may replace itself or end up destroying what holds it.
  std::function<void()> run = std::move(callback);
  callback = nullptr;
  try {
    run();
  } catch (const std::exception& e) {
    ReportFailure(s, "tween callback", e.what());
  } catch (...) {
    ReportFailure(s, "tween callback", "unknown exception");
  }
}

void TweenSystem::ReportFailure(const TweenState& s, const char* where, const char* what) {
  GetWorld().ReportException(s.owner.GetComponent(), where, what);
}

void TweenSystem::Compact() {
  // Released after the lists are consistent again: destroying captured callbacks may run
  // arbitrary destructors.
  std::vector<TweenState>& released = released_;
  released.clear();
  std::erase_if(order_, [&](std::uint32_t index) {
    Slot& slot = SlotAt(index);
    if (!slot.state.ended) return false;
    released.push_back(std::move(slot.state));
    slot.state = TweenState{};
    slot.used = false;
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(index);
    return true;
  });
  endedCount_ = 0;
  released.clear();  // the callbacks' destructors run here, on consistent lists
}

}  // namespace engine::tween
