#include "engine/device/Preferences.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Files.h"

namespace engine {

Preferences::Preferences(World& world) : System(world), file_(world.DataDir() / "preferences.json") { Load(); }

Preferences& Preferences::Get() { return World::Current().GetSystem<Preferences>(); }

void Preferences::Load() {
  values_.clear();
  if (!files::Exists(file_)) return;
  const auto text = files::ReadAllText(file_);
  nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
  bool valid = j.is_object();
  if (valid) {
    for (const auto& [key, v] : j.items()) {
      if (v.is_number_integer()) {
        values_[key] = Value{true, v.get<int>(), {}};
      } else if (v.is_string()) {
        values_[key] = Value{false, 0, v.get<std::string>()};
      } else {
        valid = false;
        break;
      }
    }
  }
  if (valid) return;
  values_.clear();
  const std::filesystem::path aside = file_.string() + ".corrupt";
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  Log::Error(fmt::format("Preferences file '{}' is corrupt; kept as '{}' and replaced by an empty store", file_.string(),
                         aside.filename().string()));
}

void Preferences::Write() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, v] : values_) j[key] = v.isInt ? nlohmann::json(v.intValue) : nlohmann::json(v.text);
  const std::string error = files::WriteAllTextAtomic(file_, j.dump(2));
  if (!error.empty()) Log::Error("Preferences could not be saved: " + error);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.isInt ? it->second.intValue : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  return it != values_.end() && !it->second.isInt ? it->second.text : std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = Value{true, value, {}};
  Write();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = Value{false, 0, std::string(value)};
  Write();
}

void Preferences::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    Write();
  }
}

void Preferences::DeleteAll() {
  values_.clear();
  Write();
}

void Preferences::Save() { Write(); }

}  // namespace engine
