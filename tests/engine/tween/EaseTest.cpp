/*
 * Checks the easing function by value, at its ends and by symmetry. A table pins each curve to
 * hand-computed points, a second test runs the whole list of curves through the ends and
 * out-of-range input, and a third compares the In curves with their Out partners.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace {

using engine::tween::Ease;
using engine::tween::Evaluate;

// Kept by hand: a new curve gets the end checks only once it is added here.
constexpr Ease kAllEases[] = {Ease::Linear,    Ease::InQuad,   Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
                              Ease::OutCubic,  Ease::InOutCubic, Ease::InSine,  Ease::OutSine,   Ease::InOutSine,
                              Ease::InBounce,  Ease::OutBounce, Ease::InOutBounce};

TEST(Ease, CurvesAtChosenPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The In and InOut bounces follow from the Out one. OutBounce(0.5) is 0.765625, so InBounce(0.5)
  // is 1 - 0.765625 = 0.234375. InOutBounce(0.25) is half of that, 0.1171875, and
  // InOutBounce(0.75) is 0.5 + 0.765625 / 2 = 0.8828125.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.1f, 0.19f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) * 0.5f},
      {Ease::InOutSine, 0.5f, 0.5f},
      // The four arcs of the bounce.
      {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.8f, 0.94f},
      {Ease::OutBounce, 0.95f, 0.98453125f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InBounce, 0.8f, 0.6975f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::InOutBounce, 0.75f, 0.8828125f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST(Ease, EndsAreExactAndOutsideIsClamped) {
  for (Ease e : kAllEases) {
    SCOPED_TRACE(static_cast<int>(e));
    // Exact comparison, not a tolerance: tweens are expected to finish on their end value bit for
    // bit.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    // NaN counts as the start, so a bad time cannot spread into the animated value.
    EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
    // Continuous near the ends.
    EXPECT_NEAR(Evaluate(e, 1e-4f), 0.0f, 2e-3f);
    // Catches a curve that is exact at the end but jumps just before it. A cubic has slope 3
    // there, which moves it by about 0.0003, well inside the tolerance.
    EXPECT_NEAR(Evaluate(e, 1.0f - 1e-4f), 1.0f, 2e-3f);
  }
}

TEST(Ease, InAndOutAreMirrors) {
  const std::pair<Ease, Ease> pairs[] = {
      {Ease::InQuad, Ease::OutQuad}, {Ease::InCubic, Ease::OutCubic}, {Ease::InSine, Ease::OutSine}, {Ease::InBounce, Ease::OutBounce}};
  for (const auto& [in, out] : pairs) {
    // Samples ten points from 0.05 to 0.95. Near t = 0.25, InQuad gives 0.0625 and OutQuad(0.75)
    // gives 0.9375, which add up to 1.
    for (float t = 0.05f; t < 1.0f; t += 0.1f) EXPECT_NEAR(Evaluate(in, t), 1.0f - Evaluate(out, 1.0f - t), 1e-5f);
  }
}

}  // namespace
