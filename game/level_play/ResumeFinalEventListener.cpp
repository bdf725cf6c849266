#include "game/level_play/ResumeFinalEventListener.h"

#include <string>

#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/common/TextCase.h"
#include "game/level_play/DadAi.h"
#include "game/level_play/ExtendedMethoded.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/MomAi.h"
#include "game/level_play/Pickables.h"
#include "game/level_play/ReferenceManager.h"
#include "game/level_play/Timer.h"

ENGINE_REGISTER_COMPONENT(ResumeFinalEventListener, "ResumeFinalEventListener") {
  ENGINE_FIELDS(checkPoint, checkPointLevel2, text, pickableToGive);
  t.Method("Ok", &ResumeFinalEventListener::Ok);
  t.Method("Cross", &ResumeFinalEventListener::Cross);
  t.Method("OnRewarded", &ResumeFinalEventListener::OnRewarded);
}

namespace {

// The checkpoint of objective `index`; an index the scene gave no entry for is a scene
// error, reported rather than read past the list.
engine::GameObject& CheckPointAt(const std::vector<engine::Ref<engine::GameObject>>& list, int index) {
  ENGINE_CHECK(index >= 0 && static_cast<std::size_t>(index) < list.size(),
               "no checkpoint for objective index " + std::to_string(index));
  return *list[static_cast<std::size_t>(index)];
}

// Hides player objects 1 and 2, puts every player object at the checkpoint, shows them
// again. The player objects take the checkpoint's world rotation as well as its position,
// so each checkpoint decides which way the boy faces when play resumes.
void MoveToCheckPoint(ReferenceManager& registry, engine::GameObject& checkPoint) {
  const engine::Transform& at = checkPoint.GetTransform();
  registry.playerState(false);
  ExtendedMethoded::SetPositionAndRotationAll(registry.playerObject, at.GetPosition(), at.GetRotation());
  registry.playerState(true);
}

// Switches off the countdown's object, the timer panel and the instruction banner.
void HideCountdown(GamePlayCanvasManager& canvas, bool banner) {
  canvas.timer->GetGameObject().SetActive(false);
  canvas.timerPanel->SetActive(false);
  if (banner) canvas.instructionPanelEventListener->GetGameObject().SetActive(false);
}

}  // namespace

void ResumeFinalEventListener::OnEnable() { text->text = ToUpperCurrentLocale("Do You want to resume the game?"); }

void ResumeFinalEventListener::Cross() {
  ReferenceManager::Instance->gamePlayCanvasManager->StateChanger(CanvasStates::Lose);
}

void ResumeFinalEventListener::Ok() {
  KvzAdsManager* ads = KvzAdsManager::_Instance.Get();
  if (!ads) return;
  // The facade may deliver the reward long after this panel is gone: then nothing happens.
  ads->ShowRewardedAd(engine::WhileAlive(*this, [this] { OnRewarded(); }), "resumeButton");
}

void ResumeFinalEventListener::OnRewarded() {
  ReferenceManager& registry = *ReferenceManager::Instance;
  LevelScripts& level = *ReferenceManager::CurrentLevelScript;
  GamePlayCanvasManager& canvas = *registry.gamePlayCanvasManager;
  const int i = level.currentObjectiveIndex;

  switch (ReferenceManager::CurrentLevel) {
    case Level::Pilot:
      MoveToCheckPoint(registry, CheckPointAt(checkPoint, i));
      canvas.StateChanger(CanvasStates::Controls);
      registry.momAiHandler->currentState = MomAi::MomState::Distracted;
      level.momAi->executed = false;
      HideCountdown(canvas, false);
      return;

    case Level::Wexhollow:
      engine::Log::Info(std::to_string(i));
      if (i >= 0 && i <= 5) {
        MoveToCheckPoint(registry, CheckPointAt(checkPointLevel2, i));
        canvas.timer->GetGameObject().SetActive(true);
        canvas.TimerStart();
        canvas.StateChanger(CanvasStates::Controls);
        // Enabling the countdown may already have set the father's state; this one stays.
        level.dadAi->currentState = DadAi::DadState::WatchingTV;
      } else if (i == 6) {
        const bool hasItem = registry.pickableManager->HasItem(pickableToGive);
        MoveToCheckPoint(registry, CheckPointAt(checkPointLevel2, i));
        if (hasItem) {
          HideCountdown(canvas, true);
          canvas.StateChanger(CanvasStates::Controls);
          level.dadAi->currentState = DadAi::DadState::WatchingTV;
        } else {
          canvas.StateChanger(CanvasStates::Controls);
          level.dadAi->currentState = DadAi::DadState::AtDog;
          canvas.TimerStart();
        }
      } else if (i == 7) {
        MoveToCheckPoint(registry, CheckPointAt(checkPointLevel2, i));
        HideCountdown(canvas, true);
        canvas.StateChanger(CanvasStates::Controls);
        level.dadAi->currentState = DadAi::DadState::WatchingTV;
      }
      return;
  }
}
