#include "engine/core/Layers.h"

#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  const auto& names = Names();
  for (int i = 0; i < 32; ++i)
    if (!names[static_cast<std::size_t>(i)].empty() && names[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
  if (layer < 0 || layer > 31) return;
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

bool Layers::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return false;
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    Log::Error("layers file '" + file.string() + "' is not a JSON object");
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    int layer = -1;
    try {
      layer = std::stoi(key);
    } catch (...) {
    }
    if (layer < 0 || layer > 31 || !value.is_string()) {
      Log::Error("layers file '" + file.string() + "': bad entry '" + key + "'");
      continue;
    }
    SetName(layer, value.get<std::string>());
  }
  return true;
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

}  // namespace engine
