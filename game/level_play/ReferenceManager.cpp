#include "game/level_play/ReferenceManager.h"

#include "engine/core/Check.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/anim/Animator.h"
#include "engine/cinematics/PlayableDirector.h"
#include "game/level_play/BoyCaughtEventListener.h"
#include "game/level_play/CutSceneHandler.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelManager.h"
#include "game/level_play/MomAi.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/PlayerInteraction.h"

engine::Ref<ReferenceManager> ReferenceManager::Instance;
Level ReferenceManager::CurrentLevel = Level::Pilot;
engine::Ref<LevelScripts> ReferenceManager::CurrentLevelScript;

ENGINE_REGISTER_COMPONENT(ReferenceManager, "ReferenceManager") {
  t.Field("isHint", &ReferenceManager::isHint)
      .Field("playerInteraction", &ReferenceManager::playerInteraction)
      .Field("gamePlayCanvasManager", &ReferenceManager::gamePlayCanvasManager)
      .Field("pickableManager", &ReferenceManager::pickableManager)
      .Field("playerObject", &ReferenceManager::playerObject)
      .Field("levelManager", &ReferenceManager::levelManager)
      .Field("playableDirector", &ReferenceManager::playableDirector)
      .Field("boyCaughtEventListener", &ReferenceManager::boyCaughtEventListener)
      .Field("objectivePanel", &ReferenceManager::objectivePanel)
      .Field("momAiHandler", &ReferenceManager::momAiHandler)
      .Field("cutSceneHandler", &ReferenceManager::cutSceneHandler)
      .Field("outlineColor", &ReferenceManager::outlineColor)
      .Field("inventory", &ReferenceManager::inventory)
      .Field("inventoryAnim", &ReferenceManager::inventoryAnim)
      .Field("cutsceneCharacterOnbject", &ReferenceManager::cutsceneCharacterOnbject)
      .Method("AnimatorToggle", &ReferenceManager::AnimatorToggle);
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

void ReferenceManager::AnimatorToggle() { inventoryAnim->SetTrigger("inventoryAnim"); }
