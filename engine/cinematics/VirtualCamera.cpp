/*
 * Enters the camera in the world's CinematicsSystem when enabled and removes it when disabled,
 * keeping the stamp from its latest entry to settle ties in priority.
 */
#include "engine/cinematics/VirtualCamera.h"

#include "engine/cinematics/CinematicsSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

void VirtualCamera::OnEnable() { activationStamp_ = GetWorld().GetSystem<CinematicsSystem>().CameraWentLive(*this); }

void VirtualCamera::OnDisable() { GetWorld().GetSystem<CinematicsSystem>().CameraWentOff(*this); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::VirtualCamera, "VirtualCamera") { ENGINE_FIELDS(priority); }
