#pragma once

#include <memory>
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
#include "support/game/GameplayScene.h"

namespace interaction_test {

// Interactables lie on this layer; the view ray looks at it only.
inline constexpr int kInteractableLayer = 8;

// The shared gameplay scene (registry, in-level canvas with its nine panels, hint button,
// banner, objective panel, inventory bar with its button template, save and sound
// services) with the level controller woken but disabled (it never plays its intro: it has
// no first frame), eight objectives and a checkpoint, and the boy's eye with its view ray at
// the origin, looking along +Z, its pick button and interaction icon on the Controls panel.
class InteractionFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  engine::World& world() { return *w_; }
  ReferenceManager& registry() { return *ReferenceManager::Instance; }
  Inventory& inventory() { return *registry().pickableManager; }
  GamePlayCanvasManager& canvas() { return *registry().gamePlayCanvasManager; }
  InstructionPanelEventListener& banner() { return *canvas().instructionPanelEventListener; }
  ObjectivePanel& objectivePanel() { return *registry().objectivePanel; }
  LevelScripts& levelScript() { return *ReferenceManager::CurrentLevelScript; }
  engine::Transform& bar() { return *inventory().inventoryPanel; }
  PlayerInteraction& viewRay() { return *viewRay_; }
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
  // The sounds the sound service played ("Click", "DoorOpen", ...) since the fixture was
  // set up or the last ClearSounds(), in order.
  const std::vector<std::string>& Sounds() const { return scene_->Sounds(); }
  void ClearSounds() { scene_->ClearSounds(); }
  // How often the level controller completed an objective.
  static int Completions(const engine::LogCapture& log);
  // The inventory bar's live buttons (children not marked for destruction), in order.
  std::vector<CustomUiButton*> BarButtons();
  std::vector<std::string> BarLabels();

  testing_support::TestWorld w_;
  std::unique_ptr<testing_support::GameplayScene> scene_;
  PlayerInteraction* viewRay_ = nullptr;
};

void AddBoxCollider(engine::GameObject& object);

template <class T>
T& InteractionFixture::Spawn(const std::string& name, glm::vec3 position) {
  engine::GameObject& object = world().CreateObject(name);
  object.SetLayer(kInteractableLayer);
  object.GetTransform().SetPosition(position);
  AddBoxCollider(object);
  return object.AddComponent<T>();
}

}  // namespace interaction_test
