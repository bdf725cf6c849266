#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/level_play/Level.h"

class LevelManager;
class LevelScripts;

// The gameplay scene's registry: every level-play component reaches the others through
// it. The first registry to wake is registered; a later one destroys its own object (but
// still runs its level manager once).
class ReferenceManager : public engine::Component {
 public:
  // True while a hint is shown; the view ray casts nothing meanwhile.
  bool isHint = false;
  static engine::Ref<ReferenceManager> Instance;
  // The player's objects: entry 1 the body, entry 2 the eye/camera rig.
  std::vector<engine::Ref<engine::GameObject>> playerObject;
  // The level being played and its controller; both keep their last values after the
  // gameplay scene is left.
  static Level CurrentLevel;
  static engine::Ref<LevelScripts> CurrentLevelScript;
  engine::Ref<LevelManager> levelManager;
  glm::vec4 outlineColor{1.0f, 0.8f, 0.0f, 1.0f};
  // The character model shown only while a cut scene runs.
  engine::Ref<engine::GameObject> cutsceneCharacterOnbject;

  void Awake() override;

  // The save service's in-memory record. Throws EngineError when no save service runs.
  SaveData& GameData();
  // Shows or hides player objects 1 and 2.
  void playerState(bool state);
};
