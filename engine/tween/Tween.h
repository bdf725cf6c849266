#pragma once

// Tweens, sequences and delayed calls.
//
//   using namespace engine::tween;
//   LocalScale(button.GetTransform(), glm::vec3(0.8f), 0.5).SetLoops(10, LoopType::Yoyo).OnComplete([] { ... });
//   Rotate(harness, {-90, 90, 0}, 0.5, RotateMode::Fast);
//   DelayedCall(*this, 1.0, [] { ... });                 // real time
//   Sequence().AppendInterval(12.5).AppendCallback([] { ... });
//
// Timing. Every tween, sequence and delayed call advances in phase 3 of a frame (after the
// routines) by that frame's game-time duration (the default, so it stands still at time
// scale 0) or real-time duration (SetUpdate(true)). Time is counted from the frame after
// the one in which the work was created: a 0.5 s tween created at any point of frame N
// (or between frames N and N + 1) runs through frames N + 1 ... and, at 1/60 s a frame,
// completes in frame N + 30. A duration of 0 completes at the first advance. Elapsed time
// is summed in double precision and an end is reached within 1e-9 s, so 0.5 s at 1/60 s
// takes exactly 30 frames.
//
// Values. The start value is read when the tween is created (for a tween appended to a
// sequence: again when the sequence reaches it). Each frame a tween sets its eased value;
// on the last frame it sets the end value exactly (the start value, for an even number of
// yoyo loops), then its completion callback runs, once. Tweens on the same target all
// apply, in the order they were created, so the latest one wins.
//
// Lifetime. A tween dies silently (no value, no callback, no log) once its owner is
// destroyed: the transform's object for transform tweens, the given owner otherwise. It
// keeps running while that object is inactive. Nothing needs to keep a Tween handle.
//
// Handles (Tween, TweenSequence) are small values that refer to their world's TweenSystem
// by id; calls on a handle whose tween has ended (completed, killed, or its owner gone) or
// whose world is gone do nothing.

#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/Owner.h"

namespace engine {
class Component;
class Transform;
}  // namespace engine

namespace engine::tween {

class TweenSystem;

// 0 is never a valid id.
using TweenId = std::uint64_t;

enum class LoopType {
  Restart,  // every run goes from start to end
  Yoyo,     // every other run goes back from end to start
};

enum class RotateMode {
  // Each Euler axis takes its shortest way (never more than 180 degrees, so never beyond
  // 360) from the start angles to the target.
  Fast,
  // Each axis turns by the literal difference between the target and the start angles
  // (in [0, 360)), so 720 turns twice.
  FastBeyond360,
};

namespace detail {
// A tween handle's way to its world's tween system; it reads as empty once that world is
// gone, so a handle kept longer than its world does nothing.
class TweenSystemLink {
 public:
  TweenSystemLink() = default;
  explicit TweenSystemLink(TweenSystem& system);
  TweenSystem* Get() const { return engine::detail::ResolveWorld(world_) ? system_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  TweenSystem* operator->() const { return Get(); }
  friend bool operator==(const TweenSystemLink& a, const TweenSystemLink& b) { return a.Get() == b.Get(); }

 private:
  TweenSystem* system_ = nullptr;
  std::uint32_t world_ = 0;
};
}  // namespace detail

// A handle to a tween or delayed call, with fluent settings:
//   LocalMove(t, p, 0.5).SetEase(Ease::Linear).OnComplete(...);
class Tween {
 public:
  Tween() = default;
  Tween(TweenSystem& system, TweenId id) : system_(system), id_(id) {}

  TweenId Id() const { return id_; }
  // Created and not yet completed, killed or dead with its owner.
  bool IsActive() const;

  Tween& SetEase(Ease ease);
  // `count` runs of the duration each; a negative count loops forever, 0 means 1.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // true: real time, unaffected by the time scale; false: game time (the default).
  Tween& SetUpdate(bool independentOfTimeScale);
  Tween& SetRealTime(bool realTime = true) { return SetUpdate(realTime); }
  // Replaces the completion callback. It runs once, after the end value is applied.
  Tween& OnComplete(std::function<void()> callback);
  // Stops at the current value, without the completion callback.
  void Kill();

 private:
  friend class TweenSequence;
  detail::TweenSystemLink system_;
  TweenId id_ = 0;
};

// A handle to a sequence: items run one after the other on the sequence's own time base
// (game time unless SetUpdate(true)); the time bases of appended tweens are ignored. An
// item that ends early (a tween killed or whose owner is gone) is skipped. The completion
// callback runs after the last item.
class TweenSequence {
 public:
  TweenSequence() = default;
  TweenSequence(TweenSystem& system, TweenId id) : system_(system), id_(id) {}

  TweenId Id() const { return id_; }
  bool IsActive() const;

  // Takes over a tween of the same world: it no longer runs on its own but when the
  // previous item has ended (re-reading its start value then). Throws EngineError for a
  // tween of another world, one already in a sequence, or a sequence. A tween that is no
  // longer active is ignored.
  TweenSequence& Append(const Tween& tween);
  TweenSequence& AppendInterval(double seconds);
  TweenSequence& AppendCallback(std::function<void()> callback);
  TweenSequence& SetUpdate(bool independentOfTimeScale);
  TweenSequence& SetRealTime(bool realTime = true) { return SetUpdate(realTime); }
  TweenSequence& OnComplete(std::function<void()> callback);
  // Stops the sequence and every tween appended to it, without callbacks.
  void Kill();

 private:
  detail::TweenSystemLink system_;
  TweenId id_ = 0;
};

// Transform tweens. Durations are in seconds; the owner is the transform's object.
Tween Move(Transform& target, const glm::vec3& position, double duration);
Tween LocalMove(Transform& target, const glm::vec3& localPosition, double duration);
// To world (or local) Euler angles in degrees. The last frame sets exactly the rotation
// of those angles.
Tween Rotate(Transform& target, const glm::vec3& eulerDegrees, double duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& target, const glm::vec3& eulerDegrees, double duration, RotateMode mode = RotateMode::Fast);
Tween LocalScale(Transform& target, const glm::vec3& scale, double duration);

// Any property: `getter` is read for the start value, `setter` receives each value. The
// tween lives as long as `owner`; the world is the owner's (World::Current() without one).
Tween To(Owner owner, std::function<float()> getter, std::function<void(float)> setter, float target, double duration);
Tween To(Owner owner, std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 target,
         double duration);
Tween To(Owner owner, std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 target,
         double duration);
// A float from `from` to `to`, handed to `setter` each frame.
Tween Value(Owner owner, float from, float to, double duration, std::function<void(float)> setter);

// Runs `callback` after `seconds` of REAL time (unaffected by the time scale), unless the
// owner is gone by then. Nothing else cancels it.
Tween DelayedCall(Owner owner, double seconds, std::function<void()> callback);
// The same without an owner, in World::Current().
Tween DelayedCall(double seconds, std::function<void()> callback);
// Calls the registered public parameterless method `method` of `component` after `seconds`
// of GAME time (stands still at time scale 0). Nothing happens when the component is gone
// by then; a name the component's type does not have logs an error when it fires.
Tween DelayedMethodCall(Component& component, std::string method, double seconds);

// A new, empty sequence in the owner's world (World::Current() without one). It starts
// advancing in the frame after this one, like a tween.
TweenSequence Sequence(Owner owner = {});

// Kills a tween or sequence of World::Current() by id; unknown ids are ignored.
void Kill(TweenId id);

}  // namespace engine::tween
