#include "engine/controller/FirstPersonController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/controller/BodyCollision_internal.h"
#include "engine/controller/ControllerSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Input.h"

ENGINE_REGISTER_COMPONENT(engine::FirstPersonController, "FirstPersonController") {
  using C = engine::FirstPersonController;
  ENGINE_FIELDS(walkSpeed, turnSpeed, lookSpeed, maxLookAngle, eye, radius, collisionHeight, collisionMask,
                readInputAxes, moveInput, turnInput, lookInput);
  t.Method("StopWalking", &C::StopWalking);
}

namespace engine {
namespace {

constexpr float kEpsilon = 1e-5f;
// The body counts as moved by someone else when it is this far from where the walk left it.
constexpr float kMovedTolerance = 1e-3f;
// How far from the wanted position a step may look for the mesh (a step's height included).
constexpr float kMeshReach = 0.5f;
// A step on the mesh may be this much longer than the straight line to its end before it
// counts as a detour (round a wall) and is refused.
constexpr float kDetourFactor = 1.5f;
// Collision passes per sub-step; each pushes the sphere out of every collider it touches.
constexpr int kCollisionPasses = 4;
// A straight walk that makes (almost) no headway for this long gives up.
constexpr float kBlockedSeconds = 1.0f;

float HorizontalLength(const glm::vec3& v) { return std::hypot(v.x, v.z); }

float HeadingDegrees(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

std::string Describe(const glm::vec3& p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }

}  // namespace

void FirstPersonController::OnEnable() {
  GetWorld().GetSystem<ControllerSystem>().Register(*this);
  registered_ = true;
}

void FirstPersonController::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* system = GetWorld().FindSystem<ControllerSystem>()) system->Unregister(*this);
}

void FirstPersonController::OnDestroy() { OnDisable(); }

float FirstPersonController::Yaw() const { return QuatToEuler(GetTransform().GetRotation()).y; }

float FirstPersonController::Pitch() const {
  const Transform* e = eye.Get();
  return e ? WrapAngleSigned(QuatToEuler(e->GetLocalRotation()).x) : 0.0f;
}

void FirstPersonController::SetYaw(float degrees) { GetTransform().SetRotation(EulerToQuat(glm::vec3(0.0f, degrees, 0.0f))); }

void FirstPersonController::SetPitch(float degrees) {
  if (Transform* e = eye.Get()) {
    const float limit = std::fabs(maxLookAngle);
    e->SetLocalRotation(EulerToQuat(glm::vec3(std::clamp(degrees, -limit, limit), 0.0f, 0.0f)));
  }
}

void FirstPersonController::WalkTo(glm::vec3 target, float stopDistance) {
  target_ = target;
  stopDistance_ = std::max(0.0f, stopDistance);
  walking_ = true;
  arrived_ = false;
  stuckSeconds_ = 0.0f;
  Plan();
  if (RemainingDistance() <= stopDistance_ + kEpsilon) {
    walking_ = false;
    arrived_ = true;
  }
}

void FirstPersonController::StopWalking() {
  walking_ = false;
  arrived_ = false;
  corners_.clear();
}

bool FirstPersonController::Plan() {
  const glm::vec3 here = GetTransform().GetPosition();
  expectedPosition_ = here;
  corners_.clear();
  onMesh_ = false;
  if (const auto* nav = GetWorld().FindSystem<NavMeshSystem>()) {
    if (auto path = nav->CalculatePath(here, target_, GetGameObject().SceneId())) {
      onMesh_ = true;
      if (path->corners.size() > 1) corners_.assign(path->corners.begin() + 1, path->corners.end());
      if (corners_.empty()) corners_.push_back(path->destination);
      return true;
    }
  }
  // No mesh under the body: a straight line at the body's own height.
  corners_.push_back(glm::vec3(target_.x, here.y, target_.z));
  return false;
}

float FirstPersonController::RemainingDistance() const {
  if (corners_.empty()) return 0.0f;
  float total = glm::distance(GetTransform().GetPosition(), corners_.front());
  for (std::size_t i = 0; i + 1 < corners_.size(); ++i) total += glm::distance(corners_[i], corners_[i + 1]);
  return total;
}

void FirstPersonController::LookAt(glm::vec3 point) {
  const Transform* e = eye.Get();
  if (!e) {
    const glm::vec3 d = point - GetTransform().GetPosition();
    if (HorizontalLength(d) > kEpsilon) SetYaw(HeadingDegrees(d));
    return;
  }
  // The eye may sit off the body's vertical axis, so turning moves it: settle in a few rounds.
  for (int round = 0; round < 4; ++round) {
    const glm::vec3 d = point - e->GetPosition();
    const float flat = HorizontalLength(d);
    if (flat <= kEpsilon && std::fabs(d.y) <= kEpsilon) return;
    if (flat > kEpsilon) SetYaw(HeadingDegrees(d));
    SetPitch(-glm::degrees(std::atan2(d.y, flat)));
  }
}

void FirstPersonController::Advance(float seconds) {
  if (!(seconds > 0.0f)) return;
  Steer(seconds);
}

void FirstPersonController::Steer(float seconds) {
  const InputSystem* input = readInputAxes ? GetWorld().FindSystem<InputSystem>() : nullptr;
  auto axis = [input](const char* name) { return input ? input->GetAxis(name) : 0.0f; };

  const float turn = turnInput + axis("Mouse X");
  if (turn != 0.0f) SetYaw(Yaw() + turn * turnSpeed * seconds);
  const float look = lookInput + axis("Mouse Y");
  // Looking up is a negative pitch.
  if (look != 0.0f) SetPitch(Pitch() - look * lookSpeed * seconds);

  if (walking_) {
    FollowPath(seconds);
    return;
  }
  glm::vec2 move = moveInput + glm::vec2(axis("Horizontal"), axis("Vertical"));
  const float amount = glm::length(move);
  if (amount <= kEpsilon) return;
  if (amount > 1.0f) move /= amount;
  const glm::vec3 offset = EulerToQuat(glm::vec3(0.0f, Yaw(), 0.0f)) * glm::vec3(move.x, 0.0f, move.y) * (walkSpeed * seconds);
  MoveBody(offset);
}

void FirstPersonController::FollowPath(float seconds) {
  Transform& body = GetTransform();
  if (glm::distance(body.GetPosition(), expectedPosition_) > kMovedTolerance) Plan();

  float budget = std::min(walkSpeed * seconds, RemainingDistance() - stopDistance_);
  if (budget > 0.0f && !corners_.empty()) {
    const glm::vec3 here = body.GetPosition();
    if (onMesh_) {
      // The path lies on the mesh: walk along it.
      glm::vec3 position = here;
      glm::vec3 heading(0.0f);
      while (budget > 0.0f) {
        const glm::vec3 leg = corners_.front() - position;
        const float length = glm::length(leg);
        if (HorizontalLength(leg) > kEpsilon) heading = leg;
        if (length > budget) {
          position += leg / length * budget;
          break;
        }
        position = corners_.front();
        budget -= length;
        if (corners_.size() == 1) break;
        corners_.erase(corners_.begin());
      }
      body.SetPosition(position);
      if (HorizontalLength(heading) > kEpsilon) SetYaw(HeadingDegrees(heading));
    } else {
      glm::vec3 leg = corners_.front() - here;
      leg.y = 0.0f;
      const float length = HorizontalLength(leg);
      if (length > kEpsilon) {
        const glm::vec3 direction = leg / length;
        SetYaw(HeadingDegrees(direction));
        const glm::vec3 moved = MoveBody(direction * std::min(budget, length));
        // Pressed against something: give up after a while rather than walk on the spot.
        stuckSeconds_ = glm::dot(moved, direction) < 0.1f * std::min(budget, length) ? stuckSeconds_ + seconds : 0.0f;
        if (stuckSeconds_ >= kBlockedSeconds) {
          Log::Warning(fmt::format("FirstPersonController on '{}': blocked on the way to {}", GetGameObject().Path(), Describe(target_)));
          walking_ = false;
          arrived_ = false;
          return;
        }
      }
    }
  }
  expectedPosition_ = body.GetPosition();
  if (RemainingDistance() <= stopDistance_ + kEpsilon) {
    walking_ = false;
    arrived_ = true;
  }
}

glm::vec3 FirstPersonController::MoveBody(const glm::vec3& offset) {
  Transform& body = GetTransform();
  const glm::vec3 from = body.GetPosition();
  const glm::vec3 wanted = from + offset;

  if (const auto* nav = GetWorld().FindSystem<NavMeshSystem>()) {
    const int scene = GetGameObject().SceneId();
    const float reach = std::max(kMeshReach, 2.0f * glm::length(offset));
    if (auto onMesh = nav->SamplePosition(wanted, reach, scene)) {
      if (auto path = nav->CalculatePath(from, *onMesh, scene)) {
        // Reached straight (sliding along an edge included), or not at all.
        const float straight = glm::distance(from, *onMesh);
        if (!path->complete || path->Length() > straight * kDetourFactor + kMovedTolerance) return glm::vec3(0.0f);
        body.SetPosition(*onMesh);
        return *onMesh - from;
      }
    }
  }

  // Off any mesh: sub-steps no longer than half the radius, so that thin walls hold.
  // At most kMaxSubSteps (a move of a huge or non-finite length, from a huge speed, takes
  // longer sub-steps rather than billions of them, and never reaches an int overflow).
  constexpr int kMaxSubSteps = 256;
  const float length = glm::length(offset);
  const float subSteps = std::ceil(length / std::max(radius * 0.5f, kEpsilon));
  const int steps = !(subSteps > 1.0f) ? 1 : subSteps >= static_cast<float>(kMaxSubSteps) ? kMaxSubSteps : static_cast<int>(subSteps);
  glm::vec3 position = from;
  for (int i = 0; i < steps; ++i) position = ResolveCollisions(position + offset / static_cast<float>(steps));
  body.SetPosition(position);
  return position - from;
}

glm::vec3 FirstPersonController::ResolveCollisions(glm::vec3 position) const {
  auto* physics = GetWorld().FindSystem<PhysicsWorld>();
  if (!physics || radius <= 0.0f) return position;
  const Transform& body = GetTransform();
  for (int pass = 0; pass < kCollisionPasses; ++pass) {
    bool pushed = false;
    glm::vec3 center = position + kUp * collisionHeight;
    for (Collider* collider : physics->OverlapSphere(center, radius, collisionMask)) {
      // Triggers and the body's own colliders never block it.
      if (collider->isTrigger || collider->GetTransform().IsChildOf(body)) continue;
      const auto push = detail::SpherePushOut(*collider, center, radius);
      if (!push) continue;
      // Only sideways: the height never changes, and a touch from above or below (a
      // low step, a ceiling) is walked under or over.
      const glm::vec3 flat(push->x, 0.0f, push->z);
      if (HorizontalLength(flat) <= kEpsilon || std::fabs(push->y) > HorizontalLength(flat)) continue;
      position += flat;
      center += flat;
      pushed = true;
    }
    if (!pushed) break;
  }
  return position;
}

}  // namespace engine
