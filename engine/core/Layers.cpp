/*
 * Maps layer numbers 0 to 31 to names and back, and turns names into bit masks. A table starts
 * with built-in names, which a JSON file can extend or replace through SetName. The static Layers
 * calls forward to the table of whichever world is current at the time of the call.
 */
#include "engine/core/Layers.h"

#include <charconv>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

// The lowest number wins when two layers share a name. The empty check keeps an empty name from
// matching an unnamed slot, such as 3 in the defaults.
int LayerTable::NameToLayer(std::string_view name) const {
  for (int i = 0; i < 32; ++i)
    if (!names_[static_cast<std::size_t>(i)].empty() && names_[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string LayerTable::LayerToName(int layer) const {
  if (layer < 0 || layer > 31) return {};
  return names_[static_cast<std::size_t>(layer)];
}

void LayerTable::SetName(int layer, std::string name) {
  if (layer < 0 || layer > 31) return;
  names_[static_cast<std::size_t>(layer)] = std::move(name);
}

bool LayerTable::LoadFile(const std::filesystem::path& file) {
  std::error_code ec;
  // A missing file returns without a log line, unlike one that does not parse.
  if (!std::filesystem::exists(file, ec)) return false;
  std::string error;
  const std::optional<nlohmann::json> document = ReadJsonFile(file, error);
  if (!document || !document->is_object()) {
    Log::Error("layers file '" + file.string() + "' is not a JSON object" + (document ? "" : " (" + error + ")"));
    return false;
  }
  // Entries apply one by one: a bad one is logged and skipped, the others still count and the call
  // returns true.
  for (const auto& [key, value] : document->items()) {
    // The key is the layer's number, 0 to 31, written plainly ("8"; not "8x", " 8" or "4294967304").
    int layer = -1;
    const auto [end, status] = std::from_chars(key.data(), key.data() + key.size(), layer);
    // For "8x" the parse succeeds with 8 but stops at the "x", so the end test is what rejects it.
    if (status != std::errc() || end != key.data() + key.size()) layer = -1;
    if (layer < 0 || layer > 31 || !value.is_string()) {
      Log::Error("layers file '" + file.string() + "': bad entry '" + key + "'");
      continue;
    }
    SetName(layer, value.get<std::string>());
  }
  return true;
}

// With the default names, "Water" (4) and "UI" (5) give 16 | 32 = 48. Unknown names add no bit.
int LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
  int mask = 0;
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

int Layers::NameToLayer(std::string_view name) { return World::Current().GetLayers().NameToLayer(name); }
std::string Layers::LayerToName(int layer) { return World::Current().GetLayers().LayerToName(layer); }
void Layers::SetName(int layer, std::string name) { World::Current().GetLayers().SetName(layer, std::move(name)); }
bool Layers::LoadFile(const std::filesystem::path& file) { return World::Current().GetLayers().LoadFile(file); }
int Layers::GetMask(std::initializer_list<std::string_view> names) { return World::Current().GetLayers().GetMask(names); }

}  // namespace engine
