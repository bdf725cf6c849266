/*
 * Tracks a world's RenderSettings components and finds the sky material of its active scene. Awake
 * adds a component to the world's registry and OnDestroy removes it; Skybox looks up the active
 * scene on every call, so a scene change needs no update here.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER_COMPONENT(engine::RenderSettings, "RenderSettings") { ENGINE_FIELDS(skybox); }

namespace engine {

void RenderSettings::Awake() { GetWorld().GetSystem<RenderSettingsRegistry>().Add(*this); }

void RenderSettings::OnDestroy() { GetWorld().GetSystem<RenderSettingsRegistry>().Remove(*this); }

Material* RenderSettings::Skybox(World& world) {
  auto* registry = world.FindSystem<RenderSettingsRegistry>();
  RenderSettings* settings = registry ? registry->Active() : nullptr;
  return settings && !settings->skybox.IsNone() ? &settings->skybox : nullptr;
}

void RenderSettingsRegistry::Add(RenderSettings& settings) {
  std::erase_if(settings_, [](const Ref<RenderSettings>& s) { return !s; });
  settings_.push_back(settings.AsRef<RenderSettings>());
}

void RenderSettingsRegistry::Remove(RenderSettings& settings) {
  std::erase_if(settings_, [&](const Ref<RenderSettings>& s) { return !s || s.Get() == &settings; });
}

// When two settings share the active scene, the first registered wins even if its skybox is none;
// Skybox then returns nullptr without trying the second.
RenderSettings* RenderSettingsRegistry::Active() const {
  const int scene = GetWorld().Scenes().ActiveSceneId();
  for (const auto& s : settings_) {
    RenderSettings* settings = s.Get();
    if (settings && !settings->IsDestroyPending() && settings->GetGameObject().SceneId() == scene) return settings;
  }
  return nullptr;
}

// Unlike Active, this includes settings of other scenes and those pending destruction.
std::vector<RenderSettings*> RenderSettingsRegistry::All() const {
  std::vector<RenderSettings*> out;
  for (const auto& s : settings_)
    if (RenderSettings* settings = s.Get()) out.push_back(settings);
  return out;
}

}  // namespace engine
