#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/app_shell/CustomUiButton.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/BoyCaughtEventListener.h"
#include "game/level_play/CanvasStates.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/Level.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/ReferenceManager.h"
#include "game/level_play/ResumeFinalEventListener.h"
#include "game/level_play/Timer.h"

namespace testing_support {

// Counts the enables of its object: a panel shown, or hidden and shown again.
class EnableCounter : public engine::Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

struct GameplayOptions {
  Level level = Level::Pilot;
  int players = 3;
  bool saveService = true;
  // A sound service with a record (an effect, no clip) for every sound name, routed
  // through a mixer; what it plays is recorded (Sounds()).
  bool soundService = true;
  // Leaves every object asleep until Wake(), so that a fixture can add and wire more
  // before anything wakes (as a scene load does). Otherwise the objects wake at the end of
  // the constructor, once they are wired.
  bool asleep = false;
};

// The level-play part of the gameplay scene, built in code with the real scene's names and
// layout (cut down to what the game's code reaches) and wired as the scene wires it:
//
//   SoundManager           AudioMixer (Master, SFX, Background), SoundManager   [soundService]
//   SaveAndLoadSystem      SaveAndLoadSystem                                    [saveService]
//   GameManager            ReferenceManager
//   GameCanvas             GamePlayCanvasManager, ObjectivePanel
//     Controls ... Resume  the nine panels in CanvasStates order, Controls shown; each counts
//                          its enables; Controls/HintButton, Objectives/ObjectiveText,
//                          Caught (BoyCaughtEventListener)/Reason, Resume (ResumeFinal...)/Question
//     TimerPanel           inactive; Timer (Timer)/TimeLabel, /DialogueLabel
//     InstructionBanner    inactive; Animator (Show, Hide, instruction), the listener; /Message
//     InventoryBar         Inventory (the registry's pickableManager), Animator (inventoryAnim); /Slots
//     InventoryFrame       Inventory (the registry's inventory); /Slots
//     Templates            inactive; InventoryButton (Image, CustomUiButton)/Label
//   Player0 ... PlayerN    the registry's player objects
//   Level                  inactive; LevelScripts (no objectives: the fixture gives them),
//                          registered as the current level controller
//
// It resets the game's statics first (ResetGameStatics); the registry and the services
// register themselves when they wake, the level controller is registered at once.
class GameplayScene {
 public:
  explicit GameplayScene(engine::World& world, GameplayOptions options = {});
  GameplayScene(const GameplayScene&) = delete;
  GameplayScene& operator=(const GameplayScene&) = delete;

  // Wakes what the constructor left asleep (GameplayOptions::asleep); once.
  void Wake();

  // A new object, under `parent` or at the top. A top-level object made while the scene is
  // still asleep sleeps until Wake().
  engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr, bool active = true);

  engine::GameObject& Panel(CanvasStates state) const { return *panels[static_cast<std::size_t>(state)]; }
  bool PanelShown(CanvasStates state) const { return Panel(state).ActiveSelf(); }
  int ShownPanelCount() const;

  // The names of the sounds the sound service played ("Click", "DoorOpen", ...), in order.
  const std::vector<std::string>& Sounds() const { return sounds_; }
  void ClearSounds() { sounds_.clear(); }

  engine::World& world;
  engine::AudioMixer* mixer = nullptr;
  Quillmere::SoundManager* sound = nullptr;
  SaveAndLoadSystem* save = nullptr;
  ReferenceManager* registry = nullptr;
  engine::GameObject* canvasObject = nullptr;
  GamePlayCanvasManager* canvas = nullptr;
  ObjectivePanel* objectivePanel = nullptr;
  engine::Text* objectiveLabel = nullptr;
  std::vector<engine::GameObject*> panels;
  std::vector<EnableCounter*> panelEnables;
  CustomUiButton* hintButton = nullptr;
  BoyCaughtEventListener* caught = nullptr;
  engine::RichText* caughtText = nullptr;
  ResumeFinalEventListener* resume = nullptr;
  engine::Text* resumeText = nullptr;
  engine::GameObject* timerPanel = nullptr;
  Timer* timer = nullptr;
  engine::Text* timerText = nullptr;
  engine::RichText* dialogueText = nullptr;
  engine::GameObject* bannerObject = nullptr;
  InstructionPanelEventListener* banner = nullptr;
  engine::Animator* bannerAnimator = nullptr;
  engine::Text* bannerText = nullptr;
  Inventory* inventory = nullptr;  // the bar: the registry's pickableManager
  engine::Animator* inventoryAnimator = nullptr;
  engine::Transform* inventorySlots = nullptr;
  Inventory* inventoryFrame = nullptr;  // the registry's inventory
  CustomUiButton* buttonTemplate = nullptr;
  std::vector<engine::GameObject*> players;
  engine::GameObject* levelRoot = nullptr;
  LevelScripts* level = nullptr;

 private:
  bool awake_ = false;
  std::vector<std::pair<engine::Ref<engine::GameObject>, bool>> sleeping_;  // top-level objects and their wanted state
  std::vector<std::string> sounds_;
};

}  // namespace testing_support
