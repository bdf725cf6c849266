#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// Turns its object by degrees per second of game time about its own axes.
class SimpleRotation : public engine::Component {
 public:
  glm::vec3 rotationVector{0.0f};
  void Update() override;
};
