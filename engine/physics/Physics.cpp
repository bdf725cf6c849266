/*
 * Forwards static calls to the PhysicsWorld of the current world, so that game code needs no world
 * at hand. The world is looked up on each call and nothing is cached here.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Needs a hit that a query returned: in a default RaycastHit the collider is null.
GameObject& RaycastHit::GetGameObject() const { return collider->GetGameObject(); }
Transform& RaycastHit::GetTransform() const { return collider->GetTransform(); }

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           LayerMask layerMask) {
  return World::Current().GetSystem<PhysicsWorld>().Raycast(origin, direction, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask) {
  return World::Current().GetSystem<PhysicsWorld>().OverlapSphere(center, radius, layerMask);
}

std::size_t Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results, LayerMask layerMask) {
  return World::Current().GetSystem<PhysicsWorld>().OverlapSphere(center, radius, results, layerMask);
}

// Applies poses and shape fields at once but runs no trigger pass; enters and exits wait for the
// frame's own.
void Physics::SyncTransforms() { World::Current().GetSystem<PhysicsWorld>().SyncTransforms(); }

}  // namespace engine
