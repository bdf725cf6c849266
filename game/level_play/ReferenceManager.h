#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/level_play/Level.h"

#include "game/common/EngineTypes.h"

class BoyCaughtEventListener;
class CutSceneHandler;
class GamePlayCanvasManager;
class LevelManager;
class LevelScripts;
class ObjectivePanel;
namespace _ProvidedAssets::Scripts::Ai {
class MomAi;
}
namespace _ProvidedAssets::Scripts::Manager {
class Inventory;
}
namespace _ProvidedAssets::Scripts::Player {
class PlayerInteraction;
}

// The gameplay scene's registry: every level-play component reaches the others through
// it. The first registry to wake is registered; a later one destroys its own object (but
// still runs its level manager once).
class ReferenceManager : public engine::Component {
 public:
  // True while a hint is shown; the view ray casts nothing meanwhile.
  bool isHint = false;
  static engine::Ref<ReferenceManager> Instance;
  engine::Ref<_ProvidedAssets::Scripts::Player::PlayerInteraction> playerInteraction;
  engine::Ref<GamePlayCanvasManager> gamePlayCanvasManager;
  // The inventory items are added to and tested against.
  engine::Ref<_ProvidedAssets::Scripts::Manager::Inventory> pickableManager;
  // The player's objects: entry 1 the body, entry 2 the eye/camera rig.
  std::vector<engine::Ref<engine::GameObject>> playerObject;
  // The level being played and its controller; both keep their last values after the
  // gameplay scene is left.
  static Level CurrentLevel;
  static engine::Ref<LevelScripts> CurrentLevelScript;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<engine::PlayableDirector> playableDirector;
  engine::Ref<BoyCaughtEventListener> boyCaughtEventListener;
  engine::Ref<ObjectivePanel> objectivePanel;
  // The running level's mother, published by its level controller.
  engine::Ref<_ProvidedAssets::Scripts::Ai::MomAi> momAiHandler;
  // The cut-scene handler enabled last.
  engine::Ref<CutSceneHandler> cutSceneHandler;
  glm::vec4 outlineColor{1.0f, 0.8f, 0.0f, 1.0f};
  // A second inventory, shown and hidden with pickableManager's object.
  engine::Ref<_ProvidedAssets::Scripts::Manager::Inventory> inventory;
  // Fires its trigger "inventoryAnim" after every added item.
  engine::Ref<engine::Animator> inventoryAnim;
  // The character model shown only while a cut scene runs.
  engine::Ref<engine::GameObject> cutsceneCharacterOnbject;

  void Awake() override;

  // The save service's in-memory record. Throws EngineError when no save service runs.
  SaveData& GameData();
  // Shows or hides player objects 1 and 2.
  void playerState(bool state);
  // Fires the trigger "inventoryAnim" on inventoryAnim.
  void AnimatorToggle();
};
