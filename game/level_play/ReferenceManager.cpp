#include "game/level_play/ReferenceManager.h"

#include "engine/core/Check.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/level_play/LevelManager.h"

engine::Ref<ReferenceManager> ReferenceManager::Instance;
Level ReferenceManager::CurrentLevel = Level::Pilot;
engine::Ref<LevelScripts> ReferenceManager::CurrentLevelScript;

ENGINE_REGISTER_COMPONENT(ReferenceManager, "ReferenceManager") {
  t.Field("isHint", &ReferenceManager::isHint)
      .Field("playerObject", &ReferenceManager::playerObject)
      .Field("levelManager", &ReferenceManager::levelManager)
      .Field("outlineColor", &ReferenceManager::outlineColor)
      .Field("cutsceneCharacterOnbject", &ReferenceManager::cutsceneCharacterOnbject);
}

void ReferenceManager::Awake() {
  if (!Instance) {
    Instance = AsRef<ReferenceManager>();
  } else {
    GetWorld().Destroy(GetGameObject());
  }
  if (levelManager) levelManager->Init();
}

SaveData& ReferenceManager::GameData() {
  ENGINE_CHECK(static_cast<bool>(SaveAndLoadSystem::Instance), "no save service is running");
  return SaveAndLoadSystem::Instance->saveData;
}

void ReferenceManager::playerState(bool state) {
  for (std::size_t i : {std::size_t{1}, std::size_t{2}})
    if (i < playerObject.size())
      if (auto* o = playerObject[i].Get()) o->SetActive(state);
}
