/*
 * Walks an object along a path over the navigation mesh. SetDestination stores the target and
 * calls Plan, which asks the mesh for the corners; Advance consumes those corners from the front,
 * and Place writes the result to the transform. pathPosition_ is the point reached on the path,
 * while expectedPosition_ is what the transform reported after the last plan or placement, so a
 * move by other code shows up as a difference and leads to a new plan.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/NavMesh_internal.h"

namespace engine {
namespace {
// The object counts as moved by someone else when it is this far from where the agent put it.
constexpr float kMovedTolerance = 1e-3f;
}  // namespace

void NavMeshAgent::OnEnable() { GetWorld().GetSystem<NavMeshSystem>().Register(*this); }

void NavMeshAgent::OnDisable() {
  velocity_ = glm::vec3(0.0f);
  if (registered_)
    if (auto* system = GetWorld().FindSystem<NavMeshSystem>()) system->Unregister(*this);
}

void NavMeshAgent::OnDestroy() { OnDisable(); }

std::shared_ptr<const detail::NavMeshData> NavMeshAgent::Mesh() const {
  const NavMeshSystem* system = GetWorld().FindSystem<NavMeshSystem>();
  return system ? system->MeshFor(GetGameObject().SceneId(), GetTransform().GetPosition()) : nullptr;
}

NavMeshAgent::NavMeshAgent() {
  corners_.reserve(kPlannedCorners);
  plan_.corners.reserve(kPlannedCorners);
}

// The mesh and position are recorded before anything can fail, so Advance does not repeat a failed
// search on each call while both stay the same.
bool NavMeshAgent::Plan() {
  auto mesh = Mesh();
  const glm::vec3 here = GetTransform().GetPosition();
  plannedOn_ = mesh;
  expectedPosition_ = here;
  hasPath_ = false;
  corners_.clear();
  if (!mesh) return false;
  if (!mesh->FindPath(here, mesh->AgentReach(), destination_, plan_)) return false;
  const NavPath* path = &plan_;
  destination_ = path->destination;
  pathPosition_ = path->corners.front();
  // The first corner is the start, already held in pathPosition_; the rest lie ahead. A start that
  // equals its destination can give a single corner, which is then put back because Advance reads
  // corners_.front().
  corners_.assign(path->corners.begin() + 1, path->corners.end());
  if (corners_.empty()) corners_.push_back(pathPosition_);
  hasPath_ = true;
  return true;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  destination_ = target;
  hasDestination_ = true;
  velocity_ = glm::vec3(0.0f);
  if (Plan()) return true;
  // A failed plan drops the destination here, whereas one made from Advance or Warp keeps it for a
  // later attempt.
  ResetPath();
  return false;
}

glm::vec3 NavMeshAgent::GetDestination() const { return hasDestination_ ? destination_ : GetTransform().GetPosition(); }

float NavMeshAgent::remainingDistance() const {
  if (!hasPath_) return 0.0f;
  float distance = 0.0f;
  glm::vec3 from = pathPosition_;
  for (const glm::vec3& corner : corners_) {
    distance += glm::distance(from, corner);
    from = corner;
  }
  return distance;
}

std::vector<glm::vec3> NavMeshAgent::PathCorners() const { return hasPath_ ? corners_ : std::vector<glm::vec3>{}; }

bool NavMeshAgent::Warp(const glm::vec3& position) {
  auto mesh = Mesh();
  if (!mesh) return false;
  dtPolyRef ref = 0;
  glm::vec3 onMesh;
  if (!mesh->Nearest(position, mesh->AgentReach(), ref, onMesh)) return false;
  onMesh.y = mesh->SurfaceHeight(onMesh, onMesh.y);
  GetTransform().SetPosition(onMesh);
  velocity_ = glm::vec3(0.0f);
  if (hasDestination_) {
    Plan();
  } else {
    pathPosition_ = onMesh;
    expectedPosition_ = GetTransform().GetPosition();
  }
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  hasPath_ = false;
  corners_.clear();
  velocity_ = glm::vec3(0.0f);
}

void NavMeshAgent::Advance(float seconds) {
  // Cleared first, so that each early return below reports an agent standing still.
  velocity_ = glm::vec3(0.0f);
  if (!hasDestination_) return;
  auto mesh = Mesh();
  const bool movedByOthers = glm::distance(GetTransform().GetPosition(), expectedPosition_) > kMovedTolerance;
  if (movedByOthers || plannedOn_.lock() != mesh) Plan();
  if (!hasPath_ || isStopped || !(speed > 0.0f) || !(seconds > 0.0f)) return;

  // At speed 3.5 over 0.02 s the step is 0.07; with 0.55 left and a stoppingDistance of 0.5 it is
  // cut to 0.05.
  float travel = std::min(speed * seconds, remainingDistance() - stoppingDistance);
  if (!(travel > 0.0f)) return;
  const float travelled = travel;
  glm::vec3 direction(0.0f);
  // One step may pass several corners. With 5 to travel, a corner 3 away and the next 4 beyond it,
  // the agent passes the first and goes 2 along the second segment, whose direction then serves
  // for velocity_ and the turn.
  while (travel > 0.0f) {
    const glm::vec3 corner = corners_.front();
    const glm::vec3 segment = corner - pathPosition_;
    const float length = glm::length(segment);
    if (length > 1e-6f) direction = segment / length;
    if (length > travel) {
      pathPosition_ += direction * travel;
      break;
    }
    pathPosition_ = corner;
    travel -= length;
    if (corners_.size() == 1) break;  // the destination stays as the last corner
    corners_.erase(corners_.begin());
  }
  velocity_ = direction * (travelled / seconds);
  Place(pathPosition_, direction, seconds);
}

void NavMeshAgent::Place(const glm::vec3& pathPoint, const glm::vec3& direction, float seconds) {
  Transform& t = GetTransform();
  glm::vec3 position = pathPoint;
  if (auto mesh = Mesh()) position.y = mesh->SurfaceHeight(pathPoint, pathPoint.y);
  t.SetPosition(position);
  // Read back rather than copied from position, so that Advance later compares two values reported
  // by the same transform.
  expectedPosition_ = t.GetPosition();
  if (!(angularSpeed > 0.0f) || (direction.x == 0.0f && direction.z == 0.0f)) return;
  const glm::vec3 forward = t.Forward();
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  const float wanted = glm::degrees(std::atan2(direction.x, direction.z));
  const float step = angularSpeed * seconds;
  // Yaw is 0 along +z and 90 along +x. Turning from 0 toward 90 at 120 degrees per second, 0.1 s
  // gives 12 degrees. The difference is wrapped because 170 to -170 would otherwise count as -340.
  const float turn = std::clamp(WrapAngleSigned(wanted - yaw), -step, step);
  t.SetRotation(glm::angleAxis(glm::radians(yaw + turn), kUp));
}

ENGINE_REGISTER_COMPONENT(NavMeshAgent, "NavMeshAgent") {
  ENGINE_FIELDS(speed, angularSpeed, acceleration, stoppingDistance, isStopped);
  t.Method("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine
