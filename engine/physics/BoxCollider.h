#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A box: `center` and `size` (edge lengths) in the object's local space.
class BoxCollider final : public Collider {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};

 protected:
  bool GetLocalShape(detail::LocalShape& out) const override;
};

}  // namespace engine
