#pragma once

#include <algorithm>

namespace engine::detail {

// Clock values within this many seconds of a boundary count as having reached it: a sum
// of frame durations (120 x 1/60) lands a hair below the round figure it stands for.
inline constexpr double kCinematicsTimeEpsilon = 1e-6;

// Ease-in-out over t in [0, 1] with zero slope at both ends (smoothstep); t outside the
// range is clamped.
inline double EaseInOut(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace engine::detail
