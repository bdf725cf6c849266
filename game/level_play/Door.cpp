#include "game/level_play/Door.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/Pickables.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(Door, "Door") {
  ENGINE_FIELDS(isOpen, openRotation, duration, doorInteractionSprite, doorHarness, myName, inventorySprite,
                doorIsOpen, message, myKey);
  t.Method("Interact", &Door::Interact);
  t.Method("PickUp", &Door::PickUp);
  t.Method("Drop", &Door::Drop);
}

namespace {

// A locked door's harness swings about Y while tipped -90 degrees about X.
constexpr float kLockedDoorTilt = -90.0f;

}  // namespace

void Door::Start() {
  objectiveActions = {
      {{Level::Pilot, 2}, [this] { CheckObjectiveCompletion("My Room Door"); }},
      {{Level::Wexhollow, 2}, [this] { CheckObjectiveCompletion(); }},
  };
}

void Door::Interact() {
  Inventory& inventory = *ReferenceManager::Instance->pickableManager;
  // The carried list is searched directly, by identity; an unset key is never carried.
  const engine::Ref<IInteractable> key = myKey;
  const bool keyCarried = key && std::any_of(inventory.interactables.begin(), inventory.interactables.end(),
                                             [&key](const engine::Ref<IInteractable>& entry) { return entry == key; });
  if (!keyCarried && !doorIsOpen) {
    GamePlayCanvasManager& canvas = *ReferenceManager::Instance->gamePlayCanvasManager;
    canvas.instructionPanelEventListener->ShowInstructionPanel(message, 1.2f);
    canvas.isBlinkNeeded = true;
    canvas.BlinkHintButton();
    return;
  }

  Swing();
  doorIsOpen = true;  // unlocked for good
  if (GlobalConstant::isLogger) engine::Log::Info(isOpen ? "Door Opened" : "Door Closed");
  Quillmere::SoundManager::PlayIfRunning(isOpen ? Quillmere::SoundName::DoorOpen : Quillmere::SoundName::DoorClose);

  // Before start-up the map is empty: no objective action (and no need of a level script).
  if (objectiveActions.empty()) return;
  const auto action =
      objectiveActions.find({ReferenceManager::CurrentLevel, ReferenceManager::CurrentLevelScript->currentObjectiveIndex});
  if (action == objectiveActions.end()) return;
  engine::Log::Info("Door Opened");
  action->second();
}

void Door::PickUp() {
  if (GlobalConstant::isLogger) engine::Log::Info("Cannot pick up the door.");
}

void Door::Drop() {
  if (GlobalConstant::isLogger) engine::Log::Info("Cannot drop the door.");
}

void Door::Swing() {
  const bool wasOpen = isOpen;
  isOpen = !isOpen;
  // A world rotation: the closed pose is world Y = 0. A swing already running goes on;
  // the later tween wins where they overlap.
  engine::tween::Rotate(*doorHarness, glm::vec3(kLockedDoorTilt, wasOpen ? 0.0f : openRotation, 0.0f), duration,
                        engine::tween::RotateMode::Fast);
}

void Door::CheckObjectiveCompletion(const std::string& requiredName) {
  const bool matches = myName == requiredName;
  engine::Log::Info(std::string("Door Caller") + (matches ? "True" : "False"));
  if (!matches) return;
  ReferenceManager::CurrentLevelScript->ObjectiveCompleted();
  ReferenceManager::Instance->pickableManager->RemoveItem(myKey);
}

void Door::CheckObjectiveCompletion() { ReferenceManager::CurrentLevelScript->ObjectiveCompleted(); }
