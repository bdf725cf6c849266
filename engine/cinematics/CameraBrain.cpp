/*
 * Moves the brain's object to the live camera's pose, either at once or through a timed blend.
 * CinematicsSystem calls Follow with the camera it chose; a change of camera records the starting
 * pose, and later calls mix from that pose to the target's current one.
 */
#include "engine/cinematics/CameraBrain.h"

#include "engine/cinematics/CinematicsSystem.h"
#include "engine/cinematics/cinematics_internal.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

void CameraBrain::OnEnable() {
  current_.Reset();
  following_ = false;
  blending_ = false;
  GetWorld().GetSystem<CinematicsSystem>().AddBrain(*this);
}

void CameraBrain::OnDisable() {
  blending_ = false;
  GetWorld().GetSystem<CinematicsSystem>().RemoveBrain(*this);
}

void CameraBrain::Follow(const Time& time, VirtualCamera* live) {
  Transform& self = GetTransform();
  if (live != current_.Get()) {
    current_ = live ? live->AsRef<VirtualCamera>() : Ref<VirtualCamera>();
    blending_ = false;
    if (!live) return;  // stay where we are
    // following_ stays true while no camera is live, so a camera that turns up later is blended
    // to; only OnEnable resets it and makes the next one a cut.
    if (following_ && blendTime > 0.0f) {
      blending_ = true;
      fromPosition_ = self.GetPosition();
      fromRotation_ = self.GetRotation();
      blendElapsed_ = 0.0;
      blendDuration_ = blendTime;
    }
    following_ = true;
  } else if (blending_) {
    // Not reached in the call that starts a blend, so that call draws the starting pose.
    blendElapsed_ += ignoreTimeScale ? time.UnscaledDeltaTimeExact() : time.DeltaTimeExact();
  }
  if (!live) {
    blending_ = false;
    return;
  }

  const Transform& target = live->GetTransform();
  const glm::vec3 targetPosition = target.GetPosition();
  const glm::quat targetRotation = target.GetRotation();
  if (blending_ && blendElapsed_ + detail::kCinematicsTimeEpsilon < blendDuration_) {
    // With a 2 s blend, 0.5 s in gives 0.25, which eases to 0.15625 of the way.
    const float s = static_cast<float>(detail::EaseInOut(blendElapsed_ / blendDuration_));
    self.SetPositionAndRotation(glm::mix(fromPosition_, targetPosition, s), glm::slerp(fromRotation_, targetRotation, s));
    return;
  }
  blending_ = false;
  self.SetPositionAndRotation(targetPosition, targetRotation);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::CameraBrain, "CameraBrain") { ENGINE_FIELDS(blendTime, ignoreTimeScale); }
