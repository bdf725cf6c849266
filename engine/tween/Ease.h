#pragma once

namespace engine::tween {

// The shape of a tween's progress over each run. The curves are the classic Penner ones;
// the bounce curve is the 7.5625 / 2.75 one. OutQuad is what a tween uses when no ease is
// set.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress at `t` in [0, 1]. Values of `t` outside are clamped, and the ends are
// exact: Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1 for every ease.
float Evaluate(Ease ease, float t);

}  // namespace engine::tween
