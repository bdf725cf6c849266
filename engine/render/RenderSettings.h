#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/render/Material.h"

namespace engine {

class World;

// A scene's render settings, authored in scene data as a component of one of its objects:
//   {"type": "RenderSettings", "fields": {"skybox": {"name": "MenuSky", "floats": {"_Rotation": 0}}}}
// The settings of the active scene are the world's (RenderSettings::Skybox).
class RenderSettings : public Component {
 public:
  Material skybox;

  void Awake() override;
  void OnDestroy() override;

  // The sky material of the active scene's settings, or nullptr when that scene has no
  // settings or no sky material. Valid until the settings' object is destroyed.
  static Material* Skybox(World& world);
};

// The live render settings of a world, so that the active scene's are found without a
// search of every object.
class RenderSettingsRegistry final : public System {
 public:
  explicit RenderSettingsRegistry(World& world) : System(world) {}

  void Add(RenderSettings& settings);
  void Remove(RenderSettings& settings);
  // The settings of the active scene (the first registered one), or nullptr.
  RenderSettings* Active() const;
  // Every live settings component, in registration order.
  std::vector<RenderSettings*> All() const;

 private:
  std::vector<Ref<RenderSettings>> settings_;
};

}  // namespace engine
