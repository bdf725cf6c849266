#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/common/EngineTypes.h"

namespace _ProvidedAssets::Scripts::Ai {
class MomAi;
}
using _ProvidedAssets::Scripts::Ai::MomAi;
class DadAi;
class Door;
class DoorHandler;

// The controller of one level: its progress is one integer, currentObjectiveIndex,
// advanced through a fixed table per level. Plays the intro cut scene on the level's first
// frame, continues the flow when a cut scene ends and shows the hint of the current
// objective.
class LevelScripts : public engine::Component {
 public:
  std::vector<std::function<void()>> CutSceneEndAction;
  engine::Ref<engine::GameObject> levelPosition;
  std::vector<engine::Ref<engine::TimelineAsset>> timelineAssets;
  std::vector<engine::Ref<engine::Outline>> levelHintObjects;
  engine::Ref<MomAi> momAi;
  std::vector<engine::Ref<DoorHandler>> doorWhichAreOpen;
  std::vector<engine::Ref<Door>> door;
  engine::Ref<engine::GameObject> checkPoint;
  engine::Ref<engine::GameObject> carCheckPoint;
  engine::Ref<DadAi> dadAi;
  std::vector<std::string> objectives;
  int currentObjectiveIndex = 0;
  engine::Ref<engine::GameObject> newCameraPosition;
  bool isLevelComplete = false;
  engine::Ref<engine::GameObject> extraPlayerPosition;

  void Awake() override;
  void Start() override;

  void ObjectiveCompleted();
  void MissionComplete();
  void HintObject();
  void OnCutSceneComplete();
  engine::Routine PlayerCameraReturns(engine::Ref<engine::Transform> target);

 private:
  void PilotObjective(int index);
  void WexhollowObjective(int index);
  // Types objectives[index] on the registry's objective panel.
  void TypeObjectiveText(int index);
  void PlayCutScene(int index);
  // Gives player object 1 the world pose of `place`.
  static void PlaceBody(const engine::Ref<engine::GameObject>& place);
};
