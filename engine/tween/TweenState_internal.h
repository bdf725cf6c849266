#pragma once

// The record behind a tween, sequence or delayed call. Only the tween module's sources
// include this.

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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

struct TweenState {
  TweenId id = 0;
  TweenKind kind = TweenKind::Timer;
  Owner owner;
  long createdFrame = 0;  // no advance while the frame count is at most this
  bool realTime = false;
  bool ended = false;
  TweenId sequence = 0;  // the sequence that runs this tween, or 0

  double elapsed = 0.0;
  double duration = 0.0;  // of one run
  int loops = 1;          // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  std::function<void()> onComplete;

  // Values: vectors of up to three components (a float uses x). Rotations interpolate
  // Euler angles from `fromEuler` by `deltaEuler` and end on `toRotation` exactly.
  Transform* transform = nullptr;
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  glm::vec3 targetEuler{0.0f};
  glm::vec3 fromEuler{0.0f};
  glm::vec3 deltaEuler{0.0f};
  glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
  RotateMode rotateMode = RotateMode::Fast;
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
void ApplyValue(TweenState& state, float e);

}  // namespace engine::tween::detail
