/*
 * Swings a door that needs no key: each use flips isOpen and tweens the harness to the matching
 * angle. Interact then looks up the current level and objective index in the table Start fills,
 * and runs the action found or blinks the hint button when there is none. InteractionByAi leaves
 * objectives alone, but checks the level before it swings the door.
 */
#include "game/level_play/DoorHandler.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/CanvasStates.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(DoorHandler, "DoorHandler") {
  ENGINE_FIELDS(isOpen, openRotation, duration, doorInteractionSprite, doorHarness, myName, inventorySprite,
                requireLevelToUnlock);
  t.Method("Interact", &DoorHandler::Interact);
  t.Method("PickUp", &DoorHandler::PickUp);
  t.Method("Drop", &DoorHandler::Drop);
  t.Method("InteractionByAi", &DoorHandler::InteractionByAi);
}

void DoorHandler::Start() {
  // True for levels whose enum value comes after Pilot's; it lets InteractionByAi through whatever
  // requireLevelToUnlock holds.
  _isDoorAlreadyOpen = ReferenceManager::CurrentLevel > Level::Pilot;
  requireLevelToUnlock = ReferenceManager::CurrentLevel;
  objectiveActions = {
      {{Level::Pilot, 1}, [this] { CheckObjectiveCompletion("My Room Door"); }},
      {{Level::Wexhollow, 2}, [this] { CheckObjectiveCompletion("MainDoor"); }},
  };
}

void DoorHandler::Interact() {
  StartSwing(ToggleOpen());
  if (GlobalConstant::isLogger) engine::Log::Info(isOpen ? "Door Opened" : "Door Closed");

  // Before start-up the map is empty: every swing is a miss.
  const auto action =
      objectiveActions.empty()
          ? objectiveActions.end()
          : objectiveActions.find({ReferenceManager::CurrentLevel, ReferenceManager::CurrentLevelScript->currentObjectiveIndex});
  // Level and index must both match: in Wexhollow index 2 is a hit and index 3 a miss. By now
  // isOpen has already been flipped, so the action sees the door's new state.
  const bool hit = action != objectiveActions.end();
  engine::Log::Info(std::string("Intraction with the door ") + (hit ? "True" : "False"));
  if (hit) {
    // The opening sound, whichever way the door swung.
    Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::DoorOpen);
    action->second();
    return;
  }
  GamePlayCanvasManager& canvas = *ReferenceManager::Instance->gamePlayCanvasManager;
  canvas.isBlinkNeeded = true;
  canvas.BlinkHintButton();
}

void DoorHandler::PickUp() {
  if (GlobalConstant::isLogger) engine::Log::Info("Cannot pick up the door.");
}

void DoorHandler::Drop() {
  if (GlobalConstant::isLogger) engine::Log::Info("Cannot drop the door.");
}

void DoorHandler::InteractionByAi() {
  // Start copies the current level into requireLevelToUnlock, so the first test holds only if one
  // of the two changes afterwards.
  if (requireLevelToUnlock != ReferenceManager::CurrentLevel && !_isDoorAlreadyOpen) return;
  const float endY = ToggleOpen();
  // The sound starts before the swing.
  Quillmere::SoundManager::PlayIfRunning(isOpen ? Quillmere::SoundName::DoorOpen : Quillmere::SoundName::DoorClose);
  StartSwing(endY);
  if (GlobalConstant::isLogger) engine::Log::Info(isOpen ? "Door Opened" : "Door Closed");
}

// Returns the angle to swing to: with openRotation at 90, a closed door gives 90 and an open one
// 0. CheckPointHandler relies on this, setting isOpen to true before Interact so that the door
// ends at 0.
float DoorHandler::ToggleOpen() {
  const bool wasOpen = isOpen;
  isOpen = !isOpen;
  return wasOpen ? 0.0f : openRotation;
}

void DoorHandler::StartSwing(float endY) {
  // A world rotation about Y, upright; a swing already running is not stopped.
  engine::tween::Rotate(*doorHarness, glm::vec3(0.0f, endY, 0.0f), duration, engine::tween::RotateMode::Fast);
}

void DoorHandler::CheckObjectiveCompletion(const std::string& requiredName) {
  if (ReferenceManager::CurrentLevel == Level::Pilot) {
    // A free door at this point of Pilot gives the boy away; nothing else happens.
    ReferenceManager::Instance->gamePlayCanvasManager->StateChanger(CanvasStates::Caught);
    return;
  }
  // Other doors used at the same objective index end here, having swung and sounded without
  // completing anything.
  if (myName != requiredName) return;
  engine::Log::Info("called");
  ReferenceManager::CurrentLevelScript->ObjectiveCompleted();
  engine::Log::Info(std::to_string(ReferenceManager::CurrentLevelScript->currentObjectiveIndex));
}
