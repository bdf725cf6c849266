#include "game/level_play/CheckPointHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/level_play/DoorHandler.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(CheckPointHandler, "CheckPointHandler") { ENGINE_FIELDS(anyDoorToShut); }

namespace {

// The objective indexes at which Wexhollow's two volumes act.
constexpr int kFirstCheckPointIndex = 4;
constexpr int kCarCheckPointIndex = 6;

}  // namespace

void CheckPointHandler::OnTriggerEnter(engine::Collider&) {
  // Any collider counts: the volumes sit where only the player can walk.
  if (ReferenceManager::CurrentLevel != Level::Wexhollow) return;
  LevelScripts& level = *ReferenceManager::CurrentLevelScript;

  if (level.currentObjectiveIndex == kCarCheckPointIndex) {
    level.ObjectiveCompleted();  // the final cut scene; the index moves to 7
    GetGameObject().SetActive(false);
    ++level.currentObjectiveIndex;
    return;
  }
  if (level.currentObjectiveIndex != kFirstCheckPointIndex) return;

  GetGameObject().SetActive(false);
  ReferenceManager& registry = *ReferenceManager::Instance;
  Inventory& inventory = *registry.pickableManager;
  if (!inventory.interactables.empty()) {
    // A copy: RemoveItem erases from the very list the entry lives in.
    const engine::Ref<IInteractable> first = inventory.interactables.front();
    inventory.RemoveItem(first);
  } else {
    engine::Log::Warning("Checkpoint reached with nothing carried; no item to hand over");
  }
  // Closing the objective panel later starts the countdown.
  registry.objectivePanel->tvObjective = true;
  level.ObjectiveCompleted();  // fade panel, cut scene 4, index 5
  // Marked open, each door's own swing shuts it.
  const std::vector<engine::Ref<DoorHandler>> doors = anyDoorToShut;
  for (const auto& door : doors) {
    door->isOpen = true;
    door->Interact();
  }
}
