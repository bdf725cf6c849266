#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ExtendedMethoded {
 public:
  ExtendedMethoded() = delete;
  // Gives every object of the list, in order, this world position and rotation in one
  // step. Objects that are gone are skipped.
  static void SetPositionAndRotationAll(const std::vector<engine::Ref<engine::GameObject>>& objects, const glm::vec3& position,
                                        const glm::quat& rotation);
};
