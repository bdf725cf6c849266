/*
 * Keeps the player's progress in one small JSON file and mirrors it in memory. Waking sets the
 * path and loads; after that, callers change the in-memory record and ask for a save, which writes
 * all of it. Every load starts from defaults, and a file that fails any check is handed to
 * SetAside.
 */
#include "game/app_shell/SaveAndLoadSystem.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Files.h"
#include "game/app_shell/GlobalConstant.h"

engine::Ref<SaveAndLoadSystem> SaveAndLoadSystem::Instance;

ENGINE_REGISTER_COMPONENT(SaveAndLoadSystem, "SaveAndLoadSystem") {
  ENGINE_FIELDS(savePath);
  t.Method("LoadGame", &SaveAndLoadSystem::LoadGame);
  t.Method("SaveGame", &SaveAndLoadSystem::SaveGame);
  t.Method("ResetData", &SaveAndLoadSystem::ResetData);
}

namespace {
std::string SaveFilePath() { return (engine::PersistentDataPath() / SaveAndLoadSystem::kFileName).string(); }
}  // namespace

void SaveAndLoadSystem::Awake() {
  if (!Instance) {
    Instance = AsRef<SaveAndLoadSystem>();
  } else {
    GetWorld().Destroy(GetGameObject());
  }
  GetWorld().DontDestroyOnLoad(GetGameObject());
  // Must come before LoadGame, which reads from savePath as it stands, whereas SaveGame works the
  // path out afresh.
  savePath = SaveFilePath();
  LoadGame();
}

std::string SaveAndLoadSystem::Serialize(const SaveData& data) {
  // The ordered type keeps insertion order; the plain json type would sort the keys and put
  // currentLevel first.
  nlohmann::ordered_json j;
  j["selectedLevel"] = data.selectedLevel;
  j["currentLevel"] = data.currentLevel;
  return j.dump(4);
}

void SaveAndLoadSystem::LoadGame() {
  // Resetting first means that each early return below leaves the default record, never values
  // from an earlier load.
  saveData = SaveData{};
  if (!engine::files::Exists(savePath)) {
    if (GlobalConstant::isLogger) engine::Log::Info("No save file found. Using default values.");
    return;
  }
  const auto text = engine::files::ReadAllText(savePath);
  if (!text) return SetAside("Save file '" + savePath + "' cannot be read");
  // Any failure of the JSON reader (not JSON, a NUL byte, a number beyond a double, too
  // deep) is an unreadable file, kept aside.
  std::string error;
  const std::optional<nlohmann::json> parsed = engine::ParseJson(*text, error);
  if (!parsed) return SetAside("Save file is not valid JSON: " + error);
  if (!parsed->is_object()) return SetAside("Save file does not hold a save record: expected a JSON object");
  // A record without currentLevel is accepted and keeps level 0. Other members, selectedLevel
  // included, are not read back.
  if (const auto level = parsed->find("currentLevel"); level != parsed->end()) {
    // A whole number outside the 32-bit range would wrap into some other level.
    const std::optional<int> value = level->is_number_integer() ? engine::detail::WholeNumberOf<int>(*level) : std::nullopt;
    // For example, 7 is accepted, while 4294967297 (which would wrap to 1), 3.0 and "3" are
    // refused.
    if (!value) return SetAside("Save file does not hold a save record: \"currentLevel\" is not a 32-bit whole number");
    saveData.currentLevel = *value;
  }
  if (GlobalConstant::isLogger) engine::Log::Info("Game data loaded successfully.");
}

// Leaves saveData alone: LoadGame calls this only before it has assigned a level, so the defaults
// are still in place.
void SaveAndLoadSystem::SetAside(const std::string& problem) {
  const engine::files::KeptAside aside = engine::files::KeepAside(savePath, ".corrupt");
  if (aside.kept.empty()) {
    engine::Log::Error(problem + "; it could not be kept aside (" + aside.error + ")");
  } else {
    engine::Log::Error(problem + "; kept as '" + aside.kept.filename().string() + "'");
  }
}

void SaveAndLoadSystem::SaveGame() {
  savePath = SaveFilePath();
  const std::string error = engine::files::WriteAllTextAtomic(savePath, Serialize(saveData));
  if (!error.empty()) engine::Log::Error("Save file could not be written: " + error);
}

void SaveAndLoadSystem::ResetData() {
  const std::string path = SaveFilePath();
  if (engine::files::Exists(path)) engine::files::Delete(path);
  // With a registered service, a fresh file of defaults replaces the deleted one; without one the
  // file stays absent, which the next load also treats as defaults.
  if (SaveAndLoadSystem* registered = Instance.Get()) {
    registered->saveData = SaveData{};
    registered->SaveGame();
  }
  engine::Log::Info("Game data has been reset.");
}

void SaveAndLoadSystem::SaveUnlockingData(const std::string&, int) { SaveGame(); }
