/*
 * Carries an item from the world into the inventory and lets it advance the level. Interact checks
 * for a required item and then calls PickUp, which hides the object, adds this component to the
 * inventory and runs the handler that Start stored for its kind. The handlers compare the level,
 * the objective index or itemName with fixed values, call ObjectiveCompleted on a match and play
 * the click sound either way. The registry and the current level script must be in place before
 * items are used.
 */
#include "game/level_play/Pickables.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/CanvasStates.h"
#include "game/level_play/DoorHandler.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(Pickables, "Pickables") {
  ENGINE_FIELDS(itemName, interactionSprite, myPickableName, inventorySprite, doorOpened, requireItemNeededToInteract,
                requireItem, message);
  t.Method("Interact", &Pickables::Interact);
  t.Method("PickUp", &Pickables::PickUp);
  t.Method("Drop", &Pickables::Drop);
  t.Method("HandleRemotePickup", &Pickables::HandleRemotePickup);
  t.Method("HandleBatteriesPickup", &Pickables::HandleBatteriesPickup);
  t.Method("HandleTennisBallPickup", &Pickables::HandleTennisBallPickup);
  t.Method("HandleCarKeys", &Pickables::HandleCarKeys);
}

namespace {

// Items go to the registry's pickableManager, not to its separate reference called inventory.
Inventory& CarriedItems() { return *ReferenceManager::Instance->pickableManager; }
GamePlayCanvasManager& CanvasManager() { return *ReferenceManager::Instance->gamePlayCanvasManager; }
LevelScripts& LevelScript() { return *ReferenceManager::CurrentLevelScript; }

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// The Pilot debug trail of the key, battery and remote handlers, then the completion when
// the index and the name both match.
void PilotPickupTest(const std::string& itemName, int wantedIndex, const char* wantedName) {
  engine::Log::Info("I am called");
  const int index = LevelScript().currentObjectiveIndex;
  const bool nameMatches = itemName == wantedName;
  engine::Log::Info("I am called 2" + std::to_string(index) + TrueFalse(nameMatches));
  if (index == wantedIndex && nameMatches) {
    engine::Log::Info("I am called 2");
    LevelScript().ObjectiveCompleted();
  }
}

}  // namespace

void Pickables::Start() {
  pickableActions = {
      {PickableName::Key, [this] { HandleKeyPickup(); }},
      {PickableName::Remote, [this] { HandleRemotePickup(); }},
      {PickableName::Battery, [this] { HandleBatteriesPickup(); }},
      {PickableName::TennisBall, [this] { HandleTennisBallPickup(); }},
      {PickableName::carKeys, [this] { HandleCarKeys(); }},
  };
}

void Pickables::Interact() {
  // Only the flag and a set item together can refuse.
  if (requireItemNeededToInteract && requireItem && !CarriedItems().HasItem(requireItem)) {
    // A refusal leaves the item active and out of the inventory, so the player can try again once
    // the required item is carried.
    GamePlayCanvasManager& canvas = CanvasManager();
    canvas.instructionPanelEventListener->ShowInstructionPanel(message, 1.2f);
    canvas.isBlinkNeeded = true;
    canvas.BlinkHintButton();
    return;
  }
  PickUp();
}

// The required item is tested only in Interact; a direct call to PickUp skips that test.
void Pickables::PickUp() {
  GetGameObject().SetActive(false);
  CarriedItems().AddItem(AsRef<IInteractable>());
  // Before start-up the table is empty, so an early pick-up runs no handler.
  const auto action = pickableActions.find(myPickableName);
  // Runs after the add, so whatever ObjectiveCompleted sets off comes when the item has already
  // been handed to the inventory.
  if (action != pickableActions.end()) action->second();
}

void Pickables::Drop() {
  if (GlobalConstant::isLogger) engine::Log::Info("Dropped: " + itemName);
  // The item reappears at position (0, 0, 0), not where it was picked up, and objectives it
  // completed stay completed.
  GetGameObject().SetActive(true);
  GetTransform().SetPosition(glm::vec3(0.0f));
  CarriedItems().RemoveItem(AsRef<IInteractable>());
}

void Pickables::HandleKeyPickup() {
  if (ReferenceManager::CurrentLevel == Level::Pilot) {
    // One pick-up completes at most one objective here, since itemName cannot equal both "My Room
    // Key" and "GateKey", even if the first completion changes the index.
    PilotPickupTest(itemName, 1, "My Room Key");
    // The index is read again: the first completion has moved it on.
    if (LevelScript().currentObjectiveIndex == 7 && itemName == "GateKey") LevelScript().ObjectiveCompleted();
  }
  Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::Click);
}

void Pickables::HandleRemotePickup() {
  if (ReferenceManager::CurrentLevel == Level::Pilot) PilotPickupTest(itemName, 4, "Remote");
  Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::Click);
}

void Pickables::HandleBatteriesPickup() {
  // The comparison is exact, so this spelling must equal the itemName set on the battery item;
  // changing one side alone would stop objective 3 from completing.
  if (ReferenceManager::CurrentLevel == Level::Pilot) PilotPickupTest(itemName, 3, "BatteruesForRemote");
  Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::Click);
}

void Pickables::HandleTennisBallPickup() {
  engine::Log::Info("TennisBallPickedUp");
  // Neither index nor name is tested: in Wexhollow any item of this kind completes the current
  // objective and needs doorOpened set. Elsewhere it only logs and clicks.
  if (ReferenceManager::CurrentLevel == Level::Wexhollow) {
    CanvasManager().StateChanger(CanvasStates::Objectives);
    LevelScript().ObjectiveCompleted();
    doorOpened->GetGameObject().SetActive(true);
  }
  Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::Click);
}

void Pickables::HandleCarKeys() {
  // A gate key authored as car keys ends the level just as a gate key of kind Key does.
  if (LevelScript().currentObjectiveIndex == 7 && itemName == "GateKey") LevelScript().ObjectiveCompleted();
  Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::Click);
}
