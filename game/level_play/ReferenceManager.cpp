/*
 * Holds the static state through which gameplay components find each other, plus a few actions on
 * the objects it refers to. Instance starts empty and is filled in Awake, so code that
 * dereferences it must run later. CurrentLevelScript is not assigned here and has to be set before
 * it is used.
 */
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
  ENGINE_FIELDS(isHint, playerInteraction, gamePlayCanvasManager, pickableManager, playerObject, levelManager,
                playableDirector, boyCaughtEventListener, objectivePanel, momAiHandler, cutSceneHandler, outlineColor,
                inventory, inventoryAnim, cutsceneCharacterOnbject);
  t.Method("AnimatorToggle", &ReferenceManager::AnimatorToggle);
}

void ReferenceManager::Awake() {
  if (!Instance) {
    Instance = AsRef<ReferenceManager>();
  } else {
    GetWorld().Destroy(GetGameObject());
  }
  // Comes after Instance is assigned, so code reached from Init can already use the registry.
  if (levelManager) levelManager->Init();
}

SaveData& ReferenceManager::GameData() {
  ENGINE_CHECK(static_cast<bool>(SaveAndLoadSystem::Instance), "no save service is running");
  // Returned by reference, so a caller's writes change the service's own record.
  return SaveAndLoadSystem::Instance->saveData;
}

void ReferenceManager::playerState(bool state) {
  // Entry 0 is left alone. Short lists and empty references are skipped: with two entries only
  // entry 1 is switched.
  for (std::size_t i : {std::size_t{1}, std::size_t{2}})
    if (i < playerObject.size())
      if (auto* o = playerObject[i].Get()) o->SetActive(state);
}

void ReferenceManager::AnimatorToggle() { inventoryAnim->SetTrigger("inventoryAnim"); }
