#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/LayerMask.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

// The nearest collider a ray met. The pointer stays valid until the end of the frame (the
// engine destroys nothing sooner); keep `collider->AsRef<Collider>()` to hold on longer.
struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};   // world space
  glm::vec3 normal{0.0f};  // unit, world space, pointing out of the collider
  float distance = 0.0f;   // from the ray's origin

  GameObject& GetGameObject() const;
  Transform& GetTransform() const;
};

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

// Queries on the current world's physics (World::Current()); see PhysicsWorld.
class Physics {
 public:
  static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance = kInfiniteDistance, LayerMask layerMask = LayerMask::All());
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask = LayerMask::All());
  // Into a caller's buffer (cleared first), for code that asks every frame; returns the count.
  static std::size_t OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                                   LayerMask layerMask = LayerMask::All());
  static void SyncTransforms();
};

}  // namespace engine
