#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Names of the 32 object layers, process-wide. The defaults are "Default" (0),
// "TransparentFX" (1), "Ignore Raycast" (2), "Water" (4) and "UI" (5); a project adds
// its own in settings/layers.json ({"8": "Interactable", ...}).
class Layers {
 public:
  // -1 when no layer has this name.
  static int NameToLayer(std::string_view name);
  // Empty when the layer has no name.
  static std::string LayerToName(int layer);
  static void SetName(int layer, std::string name);
  // Reads a layers file; returns false (and changes nothing) when it is missing or bad.
  static bool LoadFile(const std::filesystem::path& file);
  // A mask with the bits of the named layers.
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
