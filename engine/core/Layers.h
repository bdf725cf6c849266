#pragma once

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Names of the 32 object layers of a world. The defaults are "Default" (0),
// "TransparentFX" (1), "Ignore Raycast" (2), "Water" (4) and "UI" (5); a project adds its
// own in settings/layers.json ({"8": "Interactable", ...}), which every world reads when
// it is made.
class LayerTable {
 public:
  LayerTable();

  // -1 when no layer has this name.
  int NameToLayer(std::string_view name) const;
  // Empty when the layer has no name.
  std::string LayerToName(int layer) const;
  void SetName(int layer, std::string name);
  // Reads a layers file; returns false (and changes nothing) when it is missing or bad.
  bool LoadFile(const std::filesystem::path& file);
  // A mask with the bits of the named layers.
  int GetMask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, 32> names_;
};

// The layer table of the current world (World::Current()).
class Layers {
 public:
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static void SetName(int layer, std::string name);
  static bool LoadFile(const std::filesystem::path& file);
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
