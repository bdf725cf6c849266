#include "game/level_play/GamePlayCanvasManager.h"

#include <cstddef>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/cinematics/PlayableDirector.h"
#include "engine/core/Check.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/CustomUiButton.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/CutSceneHandler.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ReferenceManager.h"
#include "game/level_play/Timer.h"

ENGINE_REGISTER_COMPONENT(GamePlayCanvasManager, "GamePlayCanvasManager") {
  ENGINE_FIELDS(currentState, prevState, defaultState, AllUiPanel, customUIButton, isBlinkNeeded, iCount, timerPanel,
                instructionPanelEventListener, timer);
  t.Method("BlinkHintButton", &GamePlayCanvasManager::BlinkHintButton);
  t.Method("BlinkHideButton", &GamePlayCanvasManager::BlinkHideButton);
  t.Method("TimerStart", &GamePlayCanvasManager::TimerStart);
  t.Method("I_Button", &GamePlayCanvasManager::I_Button);
  t.Method("SkipCutScene", &GamePlayCanvasManager::SkipCutScene);
  t.Method("Settings", &GamePlayCanvasManager::Settings);
}

const int GamePlayCanvasManager::Instruction = engine::Animator::StringToHash("instruction");

namespace {

// The hint-button pulse: to this scale and back, 10 runs of 0.5 s (5 s in all).
constexpr float kPulseScale = 0.8f;
constexpr double kPulseRunSeconds = 0.5;
constexpr int kPulseRuns = 10;
// A pending pulse restarts this long (real time) after the canvas is enabled.
constexpr double kPulseRestartSeconds = 1.0;

// The Wexhollow countdown always runs this long.
constexpr float kWexhollowCountdownSeconds = 30.0f;

constexpr const char* kAdPlacement = "IButton";

}  // namespace

void GamePlayCanvasManager::OnEnable() {
  if (!isBlinkNeeded) return;
  engine::tween::DelayedCall(*this, kPulseRestartSeconds, [this] { BlinkHintButton(); });
}

void GamePlayCanvasManager::StateChanger(CanvasStates newStates) {
  prevState = currentState;
  currentState = newStates;
  auto panel = [this](CanvasStates state) -> engine::GameObject& {
    const auto index = static_cast<std::size_t>(state);
    ENGINE_CHECK(index < AllUiPanel.size(), fmt::format("AllUiPanel has no panel for state {}", index));
    return *AllUiPanel[index];
  };
  panel(prevState).SetActive(false);
  panel(newStates).SetActive(true);
}

void GamePlayCanvasManager::BlinkHintButton() {
  // A pulse already running goes on beside this one; the last to end leaves the scale at 1.
  engine::Transform& button = customUIButton->GetTransform();
  auto settle = engine::WhileAlive(*this, [this] { isBlinkNeeded = false; });
  engine::tween::LocalScale(button, glm::vec3(kPulseScale), kPulseRunSeconds)
      .SetLoops(kPulseRuns, engine::tween::LoopType::Yoyo)
      .OnComplete([buttonRef = button.AsRef(), settle]() mutable {
        if (engine::Transform* t = buttonRef.Get()) t->SetLocalScale(glm::vec3(1.0f));
        settle();
      });
}

void GamePlayCanvasManager::BlinkHideButton() {
  isBlinkNeeded = true;
  BlinkHintButton();
}

void GamePlayCanvasManager::TimerStart() {
  switch (ReferenceManager::CurrentLevel) {
    case Level::Wexhollow:
      timerPanel->SetActive(true);
      timer->timerIsRunning = true;
      timer->timeRemaining = kWexhollowCountdownSeconds;
      instructionPanelEventListener->ShowInstructionPanel("Pickup the key and Hide behind the piano",
                                                          kWexhollowCountdownSeconds);
      break;
    case Level::Pilot:
      // Pilot runs on the countdown's own remaining time.
      timerPanel->SetActive(true);
      timer->timerIsRunning = true;
      instructionPanelEventListener->ShowInstructionPanel("Hide behind the piano", timer->timeRemaining);
      break;
    default: break;
  }
}

void GamePlayCanvasManager::I_Button() {
  ReferenceManager::CurrentLevelScript->HintObject();
  if (KvzAdsManager* ads = KvzAdsManager::_Instance.Get()) ads->ShowInterstitial(kAdPlacement);
}

void GamePlayCanvasManager::SkipCutScene() {
  // The facade runs the callback only when it delivers the ad; without one nothing happens.
  if (KvzAdsManager* ads = KvzAdsManager::_Instance.Get()) ads->ShowRewardedAd(&detail::SkipRunningCutScene, kAdPlacement);
}

void GamePlayCanvasManager::Settings() {
  // Game time goes on behind the settings panel.
  if (CanvasScriptSplash* splash = CanvasScriptSplash::instance.Get()) splash->ChangeCanvas(CanvasStats::Settings);
  Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::Click);
}

namespace detail {

void SkipRunningCutScene() {
  // Called from the ads facade, outside any component callback: never throws.
  ReferenceManager* registry = ReferenceManager::Instance.Get();
  if (!registry) return;
  if (engine::PlayableDirector* director = registry->playableDirector.Get()) director->Stop();
  if (CutSceneHandler* handler = registry->cutSceneHandler.Get()) handler->GetGameObject().SetActive(false);
}

}  // namespace detail
