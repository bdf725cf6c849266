/*
 * Turns a tween's linear progress into its eased progress. Evaluate() first settles input outside
 * the open range 0 to 1, then picks a closed formula by ease; the bounce eases are all built from
 * the single OutBounce() curve by mirroring and halving. The enum registration at the end ties
 * each ease to its name in data.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/TypeRegistry.h"

namespace engine::tween {
namespace {

// Four parabolas of equal steepness, split at 1/d, 2/d and 2.5/d. Since k is d squared, each arc
// reaches 1 where the next begins. For t = 0.5 the second arc applies: t becomes about -0.0455,
// giving 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return k * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

}  // namespace

float Evaluate(Ease ease, float t) {
  // Both ends return constants, because rounding in the sine and bounce formulas need not give
  // exactly 0 or 1.
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  constexpr float halfPi = glm::half_pi<float>();
  constexpr float pi = glm::pi<float>();
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // The halves meet at 0.5; t = 0.75 gives u = 0.5 and 0.875.
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.0f * t * t;
      const float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * 0.5f;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * u * 0.5f;
    }
    case Ease::InSine: return 1.0f - std::cos(t * halfPi);
    case Ease::OutSine: return std::sin(t * halfPi);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1.0f) * 0.5f;
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? InBounce(2.0f * t) * 0.5f : OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
  }
  // Reached only by a value that is no enumerator; progress then stays linear.
  return t;
}

// Scene data (and other modules' fields) name eases by these names.
ENGINE_REGISTER_ENUM(Ease, "Ease",
                     {{"Linear", Ease::Linear},
                      {"InQuad", Ease::InQuad},
                      {"OutQuad", Ease::OutQuad},
                      {"InOutQuad", Ease::InOutQuad},
                      {"InCubic", Ease::InCubic},
                      {"OutCubic", Ease::OutCubic},
                      {"InOutCubic", Ease::InOutCubic},
                      {"InSine", Ease::InSine},
                      {"OutSine", Ease::OutSine},
                      {"InOutSine", Ease::InOutSine},
                      {"InBounce", Ease::InBounce},
                      {"OutBounce", Ease::OutBounce},
                      {"InOutBounce", Ease::InOutBounce}});

}  // namespace engine::tween
