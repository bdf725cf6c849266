/*
 * Derives the sky's angle from total game time instead of adding up frame steps, so frame rate
 * cannot make it drift: 45 seconds gives 90 degrees.
 */
#include "game/app_shell/SkyBoxRotator.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"

ENGINE_REGISTER_COMPONENT(SkyBoxRotator, "SkyBoxRotator") {}

namespace {
constexpr float kDegreesPerSecond = 2.0f;
}

void SkyBoxRotator::Update() {
  if (engine::Material* sky = engine::RenderSettings::Skybox(GetWorld()))
    sky->SetFloat("_Rotation", kDegreesPerSecond * static_cast<float>(GetWorld().GetTime().GetTime()));
}
