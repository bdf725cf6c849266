#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/System.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class World;
namespace detail {
struct ColliderEntry;
}

// The colliders of a world in a Bullet collision world (collision detection only, no
// dynamics), its queries and its trigger volumes. Created on first use
// (world.GetSystem<PhysicsWorld>(), or the first collider that is switched on).
//
// Sync: every frame after movement (phase 4, before triggers) each collider follows its
// object's world pose and its shape fields. Only colliders whose transform's world
// placement may have changed (Transform::WorldVersion) are placed again; the world watches
// their transforms, so the others cost nothing. Queries also catch up first with whatever
// transform changed since, so a query right after moving an object sees it, and with the
// fields of colliders added since the frame's sync (AddComponent, then set the size);
// other field changes wait for the frame's sync (or SyncTransforms()).
//
// Queries (none allocates once its reused buffers have grown):
// - Raycast: the nearest collider the ray enters within maxDistance (clamped to 1e6
//   units), on the layers of the mask, triggers included. A ray does not hit a collider
//   its origin is inside of; an origin on a surface hits at distance 0 when the ray goes
//   in. Equal distances go to the earlier created collider.
// - OverlapSphere: every collider on the mask's layers that touches the sphere. Touching
//   counts: a collider exactly `radius` away is included (up to float rounding, 1e-5
//   relative). Results are in collider creation order.
//
// Triggers: after each frame's sync every trigger collider compares the solid (non
// trigger) colliders touching it with those of the previous frame. For each pair that
// began touching, OnTriggerEnter(other) runs on every component of the trigger's object,
// then OnTriggerEnter(trigger) on every component of the other collider's object; the
// same for pairs that stopped touching, with OnTriggerExit. All exits of a frame go
// before its enters; within each, pairs go in order of the trigger's and then the other
// collider's creation. Components receive them whether or not they are enabled.
// - Two triggers never report each other, and colliders of the same object never pair.
// - A collider that leaves the world (switched off, object deactivated, destroyed) while
//   touching sends no exit; back in the world it enters again.
// - Callbacks may switch colliders off, deactivate or destroy objects: each pending
//   callback checks first that both colliders are still in the world as they were.
class PhysicsWorld final : public System {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance = kInfiniteDistance, LayerMask layerMask = LayerMask::All());
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask = LayerMask::All());
  // The same into `results` (cleared first); returns their count. Reusing one vector
  // across calls allocates nothing once it has grown to the largest result.
  std::size_t OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                            LayerMask layerMask = LayerMask::All());

  // Brings every collider up to date with its object's pose and its fields now.
  void SyncTransforms();
  // Colliders in the world now.
  std::size_t ColliderCount() const;

  void AfterMove(const Time& time) override;

 private:
  friend class Collider;
  struct Impl;

  void Add(Collider& collider);
  void Remove(Collider& collider);
  // Follows every moved transform; `force` re-reads the shape fields of every collider,
  // otherwise only of those added since the last full sync.
  void Sync(bool force);
  // Takes the collider's current shape fields and role, with the pose of its last placement.
  void RefreshFields(detail::ColliderEntry& entry);
  // Follows the transform only, with the shape fields of the last sync.
  void RefreshPose(detail::ColliderEntry& entry);
  void UpdateTriggers();

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
