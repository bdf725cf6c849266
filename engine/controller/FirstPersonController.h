#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

namespace engine {

// A first-person walker for a character's body. The body turns about the vertical axis
// (yaw); a descendant "eye" transform tilts up and down (pitch, about its local X axis),
// and its forward axis is the character's line of sight.
//
// Every frame in phase 4 (Move), on game time:
// - Steering: the axes "Vertical" (forward) and "Horizontal" (strafe) of the input system,
//   when `readInputAxes` is set, plus `moveInput` (x strafe, y forward); the sum is clamped
//   to unit length and walked at `walkSpeed`. "Mouse X" plus `turnInput` turns the body at
//   `turnSpeed`; "Mouse Y" plus `lookInput` tilts the eye up (positive) or down at
//   `lookSpeed`, the pitch kept within +-`maxLookAngle`.
// - Autopilot: after WalkTo the body follows a path to the target instead (the input's
//   walking is ignored, turning and looking still apply), facing its direction of travel,
//   until it is within the stop distance along the path.
// - Staying in the level: when the body's scene has a navigation mesh and the body is in
//   reach of it, every step ends on the mesh (the nearest mesh point of the wanted
//   position, reached without a detour), so walls and edges stop it and it slides along
//   them. Otherwise a sphere of `radius` at `collisionHeight` above the body's origin is
//   pushed out of the solid (non trigger) colliders of `collisionMask` sideways, which
//   blocks walls and slides along them; the height never changes.
//
// The controller keeps no copy of the pose: yaw and pitch are read from the transforms
// every frame, so code that moves or turns the body (cut scenes, checkpoints) is never
// undone. A body without input stays exactly where it is.
class FirstPersonController : public Component {
 public:
  float walkSpeed = 2.0f;   // units per second
  float turnSpeed = 120.0f;  // degrees per second at full axis
  float lookSpeed = 90.0f;   // degrees per second at full axis
  float maxLookAngle = 80.0f;
  // The line of sight: a descendant of the body. Without one the controller only walks
  // and turns.
  Ref<Transform> eye;
  float radius = 0.3f;
  float collisionHeight = 0.9f;
  LayerMask collisionMask = LayerMask::All();
  bool readInputAxes = true;
  glm::vec2 moveInput{0.0f};
  float turnInput = 0.0f;
  float lookInput = 0.0f;

  // Starts walking to `target` along a navigation path, or in a straight line at the
  // body's height when the body is not on a mesh, and stops once the rest of the way is at
  // most `stopDistance`. A target off the mesh is replaced by the mesh point nearest it;
  // an unreachable one by the nearest reachable point. A straight walk that a collider
  // blocks for a second gives up with a warning.
  void WalkTo(glm::vec3 target, float stopDistance = 0.1f);
  void StopWalking();
  bool IsWalking() const { return walking_; }
  // Whether the last walk ended within its stop distance of its end (false while walking,
  // after StopWalking, and after a blocked walk).
  bool HasArrived() const { return arrived_; }
  // The corners still ahead on the current walk, the last one being the walk's end.
  const std::vector<glm::vec3>& PathCorners() const { return corners_; }

  // Turns the body and tilts the eye at once so that the eye's forward axis points at
  // `point` (within the pitch limit). The eye's parents below the body must not be turned.
  void LookAt(glm::vec3 point);

  // Yaw of the body (degrees, world) and pitch of the eye (degrees, positive looking down).
  float Yaw() const;
  float Pitch() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // One frame of movement over `seconds` of game time; the controller system calls it.
  void Advance(float seconds);

 private:
  bool Plan();
  void Steer(float seconds);
  void FollowPath(float seconds);
  // Moves the body by `offset`, kept on the mesh or out of the colliders; returns the
  // displacement actually made.
  glm::vec3 MoveBody(const glm::vec3& offset);
  glm::vec3 ResolveCollisions(glm::vec3 position) const;
  void SetYaw(float degrees);
  void SetPitch(float degrees);
  float RemainingDistance() const;

  bool registered_ = false;
  bool walking_ = false;
  bool arrived_ = false;
  bool onMesh_ = false;  // the walk follows a navigation path
  glm::vec3 target_{0.0f};
  float stopDistance_ = 0.0f;
  std::vector<glm::vec3> corners_;
  glm::vec3 expectedPosition_{0.0f};  // where the walk left the body
  float stuckSeconds_ = 0.0f;
};

}  // namespace engine
