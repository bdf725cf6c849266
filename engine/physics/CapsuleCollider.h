#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along a local axis (`direction` 0 = X, 1 = Y, 2 = Z; other values clamp):
// `height` is the full length, caps included (a height below twice the radius makes a
// sphere), `radius` the caps' radius. Both scale with the object (length by the axis,
// radius by the larger of the two other axes).
class CapsuleCollider final : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

 protected:
  bool GetLocalShape(detail::LocalShape& out) const override;
};

}  // namespace engine
