/*
 * Scales rotationVector by the frame time and turns the object in its own space: 90 on one axis
 * over 0.5 s gives 45 degrees.
 */
#include "game/level_play/SimpleRotation.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER_COMPONENT(SimpleRotation, "SimpleRotation") { ENGINE_FIELDS(rotationVector); }

void SimpleRotation::Update() {
  const float dt = GetWorld().GetTime().DeltaTime();
  if (dt == 0.0f || rotationVector == glm::vec3(0.0f)) return;
  GetTransform().Rotate(rotationVector * dt, engine::Space::Self);
}
