#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/app_shell/CustomUiButton.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/IInteractable.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/PlayerInteraction.h"
#include "game/level_play/ReferenceManager.h"
#include "support/TestWorld.h"

namespace interaction_test {

// Interactables lie on this layer; the view ray looks at it only.
inline constexpr int kInteractableLayer = 8;

// A gameplay scene cut down to what acting on the level touches: the registry, the in-level
// canvas (nine panels, hint button, banner, objective panel, inventory bar with its button
// template), a level controller that never plays its intro (disabled, so it has no first
// frame), the save and sound services (no sounds configured: every Play logs
// "Sound: <name> not found!", which the tests read), and the boy's eye with its view ray at
// the origin, looking along +Z.
class LevelFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine::World& world() { return *w_; }
  ReferenceManager& registry() { return *ReferenceManager::Instance; }
  Inventory& inventory() { return *registry().pickableManager; }
  GamePlayCanvasManager& canvas() { return *registry().gamePlayCanvasManager; }
  InstructionPanelEventListener& banner() { return *canvas().instructionPanelEventListener; }
  ObjectivePanel& objectivePanel() { return *registry().objectivePanel; }
  LevelScripts& levelScript() { return *ReferenceManager::CurrentLevelScript; }
  engine::Transform& bar() { return *inventory().inventoryPanel; }
  PlayerInteraction& viewRay() { return *world().Find("Player/Eye")->GetComponent<PlayerInteraction>(); }
  CustomUiButton& pickButton() { return *viewRay().buttonPick; }
  engine::Image& icon() { return *viewRay().interactionImage; }
  engine::Animator& inventoryAnimator() { return *registry().inventoryAnim; }

  void SetLevel(Level level, int objectiveIndex) {
    ReferenceManager::CurrentLevel = level;
    levelScript().currentObjectiveIndex = objectiveIndex;
  }

  // An object at `position` with a 0.5 box collider on the interactables' layer and a T.
  template <class T>
  T& Spawn(const std::string& name, glm::vec3 position = glm::vec3(0.0f, 0.0f, 50.0f));

  // Taps a button (press now, release at the next frame's start) and runs until its
  // release has completed.
  void TapAndWait(CustomUiButton& button);

  // Log lines of one kind, in order.
  static std::vector<std::string> LinesStartingWith(const engine::LogCapture& log, std::string_view prefix);
  // The sounds asked for ("Click", "DoorOpen", ...), in order.
  static std::vector<std::string> Sounds(const engine::LogCapture& log);
  // How often the level controller completed an objective.
  static int Completions(const engine::LogCapture& log);
  // The inventory bar's live buttons (children not marked for destruction), in order.
  std::vector<CustomUiButton*> BarButtons();
  std::vector<std::string> BarLabels();

  testing_support::TestWorld w_;
};

void AddBoxCollider(engine::GameObject& object);

template <class T>
T& LevelFixture::Spawn(const std::string& name, glm::vec3 position) {
  engine::GameObject& object = world().CreateObject(name);
  object.SetLayer(kInteractableLayer);
  object.GetTransform().SetPosition(position);
  AddBoxCollider(object);
  return object.AddComponent<T>();
}

}  // namespace interaction_test
