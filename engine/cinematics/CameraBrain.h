#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/cinematics/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Time;

// Put on the scene camera's object: after every frame's late updates it moves its object
// to the world pose of the live virtual camera (see VirtualCamera for which one is live).
//
// - The first camera followed after the brain is enabled is taken at once (a cut).
// - Every later change of the live camera blends from wherever the brain's object is to
//   the new camera over `blendTime` seconds with an ease-in-out curve, tracking the target
//   as it moves, and ends exactly on its pose. The frame in which the change is seen is
//   the blend's time 0. A change during a blend starts a new blend from the pose reached.
// - With no live camera the object stays where it is; when one goes live again the brain
//   blends to it.
// - Blends run on game time (they hold still at time scale 0) unless `ignoreTimeScale`.
class CameraBrain : public Component {
 public:
  // Seconds; 0 or less cuts.
  float blendTime = 2.0f;
  bool ignoreTimeScale = false;

  // The camera being followed or blended to; nullptr when none.
  VirtualCamera* ActiveVirtualCamera() const { return current_.Get(); }
  bool IsBlending() const { return blending_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CinematicsSystem;

  void Follow(const Time& time, VirtualCamera* live);

  Ref<VirtualCamera> current_;
  bool following_ = false;  // a camera was taken since the brain was enabled
  bool blending_ = false;
  glm::vec3 fromPosition_{0.0f};
  glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  double blendElapsed_ = 0.0;
  double blendDuration_ = 0.0;
};

}  // namespace engine
