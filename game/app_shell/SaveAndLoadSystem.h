#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The saved record: the index of the level to play.
struct SaveData {
  int selectedLevel = 0;  // read by no code; always 0
  int currentLevel = 0;   // the level root to show in the gameplay scene
};

// An empty record kept beside the save data; nothing uses it.
struct GameEconomy {};

// The save service: holds the saved record in memory, reads it from "ORVANTHELIKS.json"
// in the persistent data folder when it wakes and writes the whole record when asked.
// One service per run, kept across scene loads.
class SaveAndLoadSystem : public engine::Component {
 public:
  static constexpr const char* kFileName = "ORVANTHELIKS.json";

  SaveData saveData;
  std::string savePath;
  static engine::Ref<SaveAndLoadSystem> Instance;

  const SaveData& GameData() const { return saveData; }
  void GameData(const SaveData& data) { saveData = data; }

  void Awake() override;

  // A file that cannot be read as a save record is reported and renamed aside
  // ("ORVANTHELIKS.json.corrupt", or ".corrupt.1", ... beside earlier copies), so the next
  // save cannot overwrite it; the defaults stay.
  void LoadGame();
  // Writes the record through a temporary file renamed over the old one: a failed write
  // is logged and leaves both the file and the in-memory record as they were.
  void SaveGame();
  void ResetData();
  void SaveUnlockingData(const std::string& key, int value);

  // The file text of a record: pretty-printed, four-space indents, members in order.
  static std::string Serialize(const SaveData& data);

 private:
  void SetAside(const std::string& problem);
};
