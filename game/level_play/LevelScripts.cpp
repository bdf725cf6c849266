#include "game/level_play/LevelScripts.h"

#include <cstddef>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/cinematics/Outline.h"
#include "engine/cinematics/PlayableDirector.h"
#include "engine/cinematics/TimelineAsset.h"
#include "engine/cinematics/VirtualCamera.h"
#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/SmoothLoading.h"
#include "game/level_play/CanvasStates.h"
#include "game/level_play/DadAi.h"
#include "game/level_play/Door.h"
#include "game/level_play/DoorHandler.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/MomAi.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(LevelScripts, "LevelScripts") {
  ENGINE_FIELDS(levelPosition, timelineAssets, levelHintObjects, momAi, doorWhichAreOpen, door, checkPoint,
                carCheckPoint, dadAi, objectives, currentObjectiveIndex, newCameraPosition, isLevelComplete,
                extraPlayerPosition);
  t.Method("ObjectiveCompleted", &LevelScripts::ObjectiveCompleted);
  t.Method("MissionComplete", &LevelScripts::MissionComplete);
  t.Method("HintObject", &LevelScripts::HintObject);
  t.Method("OnCutSceneComplete", &LevelScripts::OnCutSceneComplete);
}

namespace {

// The hint camera counts as reached once the scene camera is closer than this (metres).
constexpr float kHintArrivalDistance = 0.1f;
// Real-time seconds the view takes to travel back before the controls return.
constexpr double kHintReturnSeconds = 2.0;

// An entry the scene data must provide; a missing one is a scene error, reported by the
// engine for the callback that needed it.
template <class T>
T& Entry(std::vector<T>& list, int index, const char* what) {
  ENGINE_CHECK(index >= 0 && static_cast<std::size_t>(index) < list.size(),
               fmt::format("{} has no entry {} (it holds {})", what, index, list.size()));
  return list[static_cast<std::size_t>(index)];
}

ReferenceManager& Registry() { return *ReferenceManager::Instance; }
GamePlayCanvasManager& Canvas() { return *Registry().gamePlayCanvasManager; }

}  // namespace

void LevelScripts::Awake() {
  for (const auto& hint : levelHintObjects)
    if (engine::Outline* outline = hint.Get()) outline->SetEnabled(false);
  ReferenceManager::CurrentLevelScript = AsRef<LevelScripts>();
  Registry().momAiHandler = momAi;
}

void LevelScripts::Start() {
  ReferenceManager& registry = Registry();
  for (const auto& player : registry.playerObject)
    if (engine::GameObject* object = player.Get()) object->SetActive(false);
  CutSceneEndAction.push_back(engine::WhileAlive(*this, [this] { OnCutSceneComplete(); }));
  PlaceBody(levelPosition);
  engine::PlayableDirector& director = *registry.playableDirector;
  director.GetGameObject().SetActive(true);
  director.Play(*Entry(timelineAssets, currentObjectiveIndex, "timelineAssets"));
}

void LevelScripts::ObjectiveCompleted() {
  const int index = currentObjectiveIndex;
  if (index >= 0 && static_cast<std::size_t>(index) < levelHintObjects.size())
    if (engine::Outline* outline = levelHintObjects[static_cast<std::size_t>(index)].Get()) outline->SetEnabled(false);
  engine::Log::Info("Objective Completed");
  engine::Log::Info(std::to_string(index));

  switch (ReferenceManager::CurrentLevel) {
    case Level::Pilot: PilotObjective(index); break;
    case Level::Wexhollow: WexhollowObjective(index); break;
    default: break;
  }
}

void LevelScripts::PilotObjective(int index) {
  switch (index) {
    case 0:
      // The end of the intro cut scene has already shown the objective panel.
      TypeObjectiveText(0);
      ++currentObjectiveIndex;
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
      Canvas().StateChanger(CanvasStates::Objectives);
      TypeObjectiveText(index);
      ++currentObjectiveIndex;
      break;
    case 5:
      Canvas().TimerStart();
      ++currentObjectiveIndex;
      break;
    case 7: MissionComplete(); break;
    default: break;
  }
}

void LevelScripts::WexhollowObjective(int index) {
  switch (index) {
    case 0:
      TypeObjectiveText(0);
      engine::Log::Info("Wexhollow case 0");
      ++currentObjectiveIndex;
      break;
    case 1:
      Canvas().StateChanger(CanvasStates::Objectives);
      TypeObjectiveText(1);
      ++currentObjectiveIndex;
      engine::Log::Info(fmt::format("Wexhollow case 1{}", currentObjectiveIndex));
      break;
    case 2:
      Canvas().StateChanger(CanvasStates::Objectives);
      TypeObjectiveText(2);
      engine::Log::Info("Wexhollow case 2");
      checkPoint->SetActive(true);
      currentObjectiveIndex += 2;  // objective 3 has no step of its own
      break;
    case 4:
    case 5:
      Canvas().StateChanger(CanvasStates::FadePanel);
      PlayCutScene(index);
      ++currentObjectiveIndex;
      break;
    case 6:
      Canvas().StateChanger(CanvasStates::FadePanel);
      PlayCutScene(6);
      isLevelComplete = true;  // the end of this cut scene ends the level
      ++currentObjectiveIndex;
      break;
    case 7: MissionComplete(); break;
    default: break;
  }
}

void LevelScripts::MissionComplete() {
  if (ReferenceManager::CurrentLevel == Level::Wexhollow) {
    // The last level: back to the menu, and the next Play starts from the first level.
    CanvasScriptSplash::instance->loading->StartLoading(1);
    Registry().GameData().currentLevel = 0;
  } else {
    // The level after the one played (not the stored index plus one, which an edited
    // save file could have left anywhere, up to the largest int).
    Registry().GameData().currentLevel = static_cast<int>(ReferenceManager::CurrentLevel) + 1;
    Canvas().StateChanger(CanvasStates::Win);
  }
}

void LevelScripts::OnCutSceneComplete() {
  if (isLevelComplete) {
    MissionComplete();
    isLevelComplete = false;
    return;
  }
  engine::Log::Info(fmt::format("{}CutSceneComplete", currentObjectiveIndex));
  if (ReferenceManager::CurrentLevel != Level::Pilot && ReferenceManager::CurrentLevel != Level::Wexhollow) return;

  switch (currentObjectiveIndex) {
    case 0:
    case 6: ObjectiveCompleted(); break;
    case 5:
      // The one advance that does not pass through ObjectiveCompleted.
      PlaceBody(extraPlayerPosition);
      ++currentObjectiveIndex;
      Canvas().StateChanger(CanvasStates::Objectives);
      TypeObjectiveText(currentObjectiveIndex);
      break;
    case 7: MissionComplete(); break;
    default: break;
  }
}

void LevelScripts::HintObject() {
  const int index = currentObjectiveIndex;
  if (index < 0 || static_cast<std::size_t>(index) >= levelHintObjects.size()) return;
  engine::Outline* hint = levelHintObjects[static_cast<std::size_t>(index)].Get();
  if (!hint) return;

  // Resolved first, so that an entry without its camera changes nothing.
  engine::VirtualCamera& camera = *hint->myvirtualCamera;
  ReferenceManager& registry = Registry();
  registry.gamePlayCanvasManager->StateChanger(CanvasStates::TakingHint);
  Entry(registry.playerObject, 2, "playerObject")->SetActive(false);
  camera.GetGameObject().SetActive(true);
  hint->SetEnabled(true);  // stays drawn until the objective is completed
  registry.isHint = true;
  StartRoutine(PlayerCameraReturns(camera.GetTransform().AsRef()));
}

engine::Routine LevelScripts::PlayerCameraReturns(engine::Ref<engine::Transform> target) {
  co_await engine::WaitUntil{[&target] {
    // The scene camera is the first child of the cut-scene player's object.
    engine::Transform& director = Registry().playableDirector->GetTransform();
    ENGINE_CHECK(director.ChildCount() > 0, "the cut-scene player's object has no camera child");
    return glm::distance(director.GetChild(0)->GetPosition(), target->GetPosition()) < kHintArrivalDistance;
  }};
  engine::tween::DelayedCall(*this, kHintReturnSeconds, [] {
    ReferenceManager& registry = Registry();
    Entry(registry.playerObject, 2, "playerObject")->SetActive(true);
    registry.isHint = false;
    registry.gamePlayCanvasManager->StateChanger(CanvasStates::Controls);
  });
  // The view travels back while the delayed call waits.
  target->GetGameObject().SetActive(false);
}

void LevelScripts::TypeObjectiveText(int index) {
  Registry().objectivePanel->ShowObjective(Entry(objectives, index, "objectives"));
}

void LevelScripts::PlayCutScene(int index) {
  Registry().playableDirector->Play(*Entry(timelineAssets, index, "timelineAssets"));
}

void LevelScripts::PlaceBody(const engine::Ref<engine::GameObject>& place) {
  const engine::Transform& pose = place->GetTransform();
  Entry(Registry().playerObject, 1, "playerObject")->GetTransform().SetPositionAndRotation(pose.GetPosition(), pose.GetRotation());
}
