#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshSystem.h"

namespace engine {

namespace detail {
class NavMeshData;
}

// Moves its object over the navigation mesh to a destination (see NavMeshSystem).
//
// SetDestination plans the whole path at once (Detour's findPath and findStraightPath), so
// remainingDistance() is exact along the path from that moment; there is no pending state.
// A destination off the mesh is replaced by the nearest point of the mesh; an unreachable
// one gives a path to the nearest reachable point.
//
// Each frame on game time the agent walks along its path at `speed` (constant; no
// acceleration), stops once the remaining distance is at most `stoppingDistance`, and turns
// toward its direction of travel at `angularSpeed` degrees per second, about the vertical
// axis only. It writes its object's world position (on the mesh surface) and rotation. When
// something else moves the object, the agent plans again from there on its next move.
//
// The component's enabled switch is the agent's: a disabled agent (or one on an inactive
// object) does not move and keeps its destination; enabled again it walks on. `isStopped`
// holds it in place too, and so does a speed of 0.
class NavMeshAgent final : public Component {
 public:
  NavMeshAgent();

  float speed = 3.5f;           // units per second
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;    // kept for scene data; agents move at constant speed
  float stoppingDistance = 0.0f;
  bool isStopped = false;

  // Returns false (and clears the path) when there is no mesh or the agent is not within
  // reach of it.
  bool SetDestination(const glm::vec3& target);
  // The point of the mesh the agent is heading for; its own position when it has none.
  glm::vec3 GetDestination() const;
  // Distance left along the path; 0 without a path.
  float remainingDistance() const;
  bool hasPath() const { return hasPath_; }
  // Always false: paths are planned at once.
  bool pathPending() const { return false; }
  // Heading times the distance travelled over the duration of the last move (zero when it
  // did not move).
  glm::vec3 velocity() const { return velocity_; }
  // Puts the agent at the mesh point nearest `position` (false, and nothing changes, when
  // none is in reach); a destination is kept and the path planned again from there.
  bool Warp(const glm::vec3& position);
  // Forgets the destination and the path.
  void ResetPath();
  // The corners still ahead: the next turn first, the destination's mesh point last.
  std::vector<glm::vec3> PathCorners() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavMeshSystem;

  // One frame of movement over `seconds` of game time.
  void Advance(float seconds);
  bool Plan();
  std::shared_ptr<const detail::NavMeshData> Mesh() const;
  void Place(const glm::vec3& pathPoint, const glm::vec3& direction, float seconds);

  bool registered_ = false;
  bool hasDestination_ = false;
  bool hasPath_ = false;
  glm::vec3 destination_{0.0f};
  // Room for this many turns from the start, so that planning in a gameplay frame
  // allocates nothing for ordinary paths.
  static constexpr std::size_t kPlannedCorners = 32;
  std::vector<glm::vec3> corners_;  // still ahead
  NavPath plan_;                    // the last planned path (its storage reused)
  glm::vec3 pathPosition_{0.0f};    // where the agent is on its path
  glm::vec3 expectedPosition_{0.0f};  // where the object should be, unless moved by others
  glm::vec3 velocity_{0.0f};
  std::weak_ptr<const detail::NavMeshData> plannedOn_;  // the mesh the path belongs to
};

}  // namespace engine
