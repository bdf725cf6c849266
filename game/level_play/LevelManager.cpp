#include "game/level_play/LevelManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(LevelManager, "LevelManager") { ENGINE_FIELDS(currentLevelObject, isTest); }

void LevelManager::Init() {
  for (const auto& root : currentLevelObject)
    if (root) root->SetActive(false);
  engine::Log::Info(isTest ? "True" : "False");

  int level = 1;
  if (!isTest) {
    if (!SaveAndLoadSystem::Instance) {
      engine::Log::Error("No save service is running; playing level 0");
      level = 0;
    } else {
      level = ReferenceManager::Instance->GameData().currentLevel;
    }
  }
  const bool known = level >= 0 && level < static_cast<int>(currentLevelObject.size()) && currentLevelObject[static_cast<std::size_t>(level)];
  if (!known) {
    engine::Log::Warning(fmt::format("{}evel {} has no level root; playing level 0", isTest ? "L" : "Saved l", level));
    level = 0;
    // The saved index follows the level played, so winning advances from it and the
    // next save stores a level that exists. The test switch leaves the record alone.
    if (!isTest && SaveAndLoadSystem::Instance) ReferenceManager::Instance->GameData().currentLevel = level;
  }
  if (level < static_cast<int>(currentLevelObject.size()))
    if (auto* root = currentLevelObject[static_cast<std::size_t>(level)].Get()) root->SetActive(true);
  ReferenceManager::CurrentLevel = static_cast<Level>(level);
}
