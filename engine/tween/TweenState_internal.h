#pragma once

// The record behind a tween, sequence or delayed call. Only the tween module's sources
// include this.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include "engine/tween/Tween.h"

namespace engine::tween::detail {

enum class TweenKind {
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  LocalScale,
  Custom,    // getter and setter callbacks
  Timer,     // no value: a delayed call
  Sequence,  // runs `items` one after the other
};

struct SequenceItem {
  enum class Kind { Interval, Callback, Tween };
  Kind kind = Kind::Interval;
  double seconds = 0.0;
  std::function<void()> callback;
  TweenId tween = 0;
};

// Fields that every frame reads come first, so that a frame's pass over many tweens
// touches few cache lines of each.
struct TweenState {
  TweenId id = 0;
  TweenKind kind = TweenKind::Timer;
  bool realTime = false;
  bool ended = false;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  int loops = 1;          // -1: forever
  long createdFrame = 0;  // no advance while the frame count is at most this
  TweenId sequence = 0;   // the sequence that runs this tween, or 0
  double elapsed = 0.0;
  double duration = 0.0;  // of one run
  Owner owner;

  // Values: vectors of up to three components (a float uses x). Rotations interpolate
  // Euler angles from `fromEuler` by `deltaEuler` (Z, then X, then Y, as EulerToQuat) and
  // end on `toRotation` exactly.
  Transform* transform = nullptr;
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  // When the angles change on one axis only (or none), the Euler path is a turn about a
  // fixed axis: rotation(e) = turnBefore * angleAxis(turnRadians * e, axis) * turnAfter,
  // one sine and cosine a frame instead of an Euler to quaternion conversion.
  int turnAxis = -1;  // 0 X, 1 Y, 2 Z; -1: more than one axis changes
  float turnRadians = 0.0f;
  glm::quat turnBefore{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat turnAfter{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};

  glm::vec3 targetEuler{0.0f};
  glm::vec3 fromEuler{0.0f};
  glm::vec3 deltaEuler{0.0f};
  RotateMode rotateMode = RotateMode::Fast;
  std::function<void()> onComplete;
  std::function<glm::vec3()> getter;
  std::function<void(const glm::vec3&)> setter;

  // Sequences.
  std::vector<SequenceItem> items;
  std::size_t cursor = 0;       // the item running now
  double cursorStart = 0.0;     // when it began, in the sequence's time
  bool cursorStarted = false;   // its start value has been read
};

// Reads the start value of a value tween from its target.
void CaptureStart(TweenState& state);
// Sets the value at eased progress `e` (0 and 1 give the exact start and end values).
// Inline: the frame's pass over every tween calls it once per tween.
inline void ApplyValue(TweenState& s, float e) {
  const auto value = [&] { return e <= 0.0f ? s.from : e >= 1.0f ? s.to : s.from + (s.to - s.from) * e; };
  const auto rotation = [&] {
    if (e <= 0.0f) return s.fromRotation;
    if (e >= 1.0f) return s.toRotation;
    if (s.turnAxis < 0) return EulerToQuat(s.fromEuler + s.deltaEuler * e);
    // The setters normalise what they are given.
    const float half = s.turnRadians * e * 0.5f;
    const float sine = std::sin(half);
    const float cosine = std::cos(half);
    switch (s.turnAxis) {
      case 0: return s.turnBefore * glm::quat(cosine, sine, 0.0f, 0.0f) * s.turnAfter;
      case 1: return glm::quat(cosine, 0.0f, sine, 0.0f) * s.turnAfter;
      default: return s.turnBefore * glm::quat(cosine, 0.0f, 0.0f, sine);
    }
  };
  switch (s.kind) {
    case TweenKind::Position: s.transform->SetPosition(value()); break;
    case TweenKind::LocalPosition: s.transform->SetLocalPosition(value()); break;
    case TweenKind::LocalScale: s.transform->SetLocalScale(value()); break;
    case TweenKind::Rotation: s.transform->SetRotation(rotation()); break;
    case TweenKind::LocalRotation: s.transform->SetLocalRotation(rotation()); break;
    case TweenKind::Custom: s.setter(value()); break;
    case TweenKind::Timer:
    case TweenKind::Sequence: break;
  }
}


}  // namespace engine::tween::detail
