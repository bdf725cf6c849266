/*
 * Moves a group of objects to one shared pose, resolving each reference once so the null test and
 * the use share a pointer.
 */
#include "game/level_play/ExtendedMethoded.h"

void ExtendedMethoded::SetPositionAndRotationAll(const std::vector<engine::Ref<engine::GameObject>>& objects,
                                                 const glm::vec3& position, const glm::quat& rotation) {
  for (const auto& object : objects)
    if (engine::GameObject* o = object.Get()) o->GetTransform().SetPositionAndRotation(position, rotation);
}
