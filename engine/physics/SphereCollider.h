#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A sphere: `center` in the object's local space; `radius` scales with the object's
// largest scale axis.
class SphereCollider final : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;

 protected:
  bool GetLocalShape(detail::LocalShape& out) const override;
};

}  // namespace engine
