/*
 * Switches a screen object when the player uses the TV while the inventory holds both the remote
 * and the batteries. With either one absent, Interact blinks the hint button, shows the message
 * and changes nothing else. In Pilot at objective index 5 a switch-on also opens the objectives
 * canvas, sets the next goal and takes both items away.
 */
#include "game/level_play/TV.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/level_play/CanvasStates.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/Pickables.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(TV, "TV") {
  ENGINE_FIELDS(isOn, tvInteractionSprite, screenObject, TVName, batteries, remotePickable, inventorySprite, message);
  t.Method("Interact", &TV::Interact);
  t.Method("PickUp", &TV::PickUp);
  t.Method("Drop", &TV::Drop);
}

void TV::Interact() {
  ReferenceManager& registry = *ReferenceManager::Instance;
  Inventory& inventory = *registry.pickableManager;
  // Both questions are asked, whatever the first answer.
  const bool hasRemote = inventory.HasItem(remotePickable);
  const bool hasBatteries = inventory.HasItem(batteries);
  if (!(hasRemote && hasBatteries)) {
    GamePlayCanvasManager& canvas = *registry.gamePlayCanvasManager;
    canvas.BlinkHintButton();
    canvas.instructionPanelEventListener->ShowInstructionPanel(message, 1.5f);
    return;
  }

  isOn = !isOn;
  // The screen is optional: without one the flag still flips and the steps below still run.
  if (engine::GameObject* screen = screenObject.Get()) screen->SetActive(isOn);
  engine::Log::Info(isOn ? "TV turned ON" : "TV turned OFF");

  // In another level or at another objective the items stay in the inventory and no goal is shown,
  // yet the TV object is hidden all the same.
  if (isOn && ReferenceManager::CurrentLevel == Level::Pilot && ReferenceManager::CurrentLevelScript->currentObjectiveIndex == 5) {
    registry.gamePlayCanvasManager->StateChanger(CanvasStates::Objectives);
    ObjectivePanel& objectives = *registry.objectivePanel;
    objectives.tvObjective = true;
    objectives.ShowObjective("Now Run to Upper floor fast");
    inventory.RemoveItem(remotePickable);
    inventory.RemoveItem(batteries);
  }
  // A TV is used successfully once.
  GetGameObject().SetActive(false);
}

void TV::PickUp() { engine::Log::Info("TV cannot be picked up."); }

void TV::Drop() { engine::Log::Info("TV cannot be dropped."); }
