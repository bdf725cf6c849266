/*
 * Runs a clock that counts down or up, shows it as minutes and seconds, and decides by level what
 * happens when a countdown runs out. Start sets timerIsRunning; Update changes timeRemaining and,
 * once it is used up, stops the clock and calls OnTimerEnd. In Wexhollow that checks the inventory
 * and either opens the next objective or reports the boy caught. In Pilot it starts PlayDialogues,
 * a routine that shows the lines one after another and then completes the objective.
 */
#include "game/level_play/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/cinematics/Outline.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/level_play/BoyCaughtEventListener.h"
#include "game/level_play/DadAi.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/MomAi.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/Pickables.h"
#include "game/level_play/PlayDogSound.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(Timer, "Timer") {
  ENGINE_FIELDS(timeRemaining, isCountdown, timerIsRunning, timerText, dialogueText, dialogueDelay, keyObject,
                portalObjects, pickables, dogAudioSource);
  t.Method("OnTimerEnd", &Timer::OnTimerEnd);
}

const int Timer::Instruction = engine::Animator::StringToHash("instruction");

namespace {

// The hint entry that shows the car replaces the current objective's entry.
constexpr std::size_t kCurrentHint = 6;
constexpr std::size_t kCarHint = 7;

}  // namespace

void Timer::OnEnable() {
  // The portal is decoration; a level without one still puts the father at the dog.
  if (auto* portal = portalObjects.Get()) portal->SetActive(true);
  // This runs on each enabling, so code that shows the timer again and wants another state for the
  // father must set it afterwards.
  if (ReferenceManager::CurrentLevel == Level::Wexhollow) ReferenceManager::CurrentLevelScript->dadAi->currentState = DadAi::DadState::AtDog;
}

void Timer::Start() {
  if (timerText) UpdateTimerDisplay(timeRemaining);
  // Wexhollow plays no dialogue; a level without the dialogue label still counts down.
  if (auto* label = dialogueText.Get()) label->text.clear();
  timerIsRunning = true;
}

void Timer::Update() {
  if (!timerIsRunning) return;
  const float dt = GetWorld().GetTime().DeltaTime();
  // Counting up has no end of its own: OnTimerEnd is not reached from this branch.
  if (!isCountdown) {
    timeRemaining += dt;
    UpdateTimerDisplay(timeRemaining);
    return;
  }
  // With 0.01 s left and a frame of 0.016 s, this frame shows 00:00 because FormatTime clamps the
  // negative rest, and the next frame ends the countdown.
  if (timeRemaining > 0.0f) {
    // May go below 0; the end follows on the next frame.
    timeRemaining -= dt;
    UpdateTimerDisplay(timeRemaining);
  } else {
    // Cleared before OnTimerEnd, so the end is handled once although Update keeps being called.
    timerIsRunning = false;
    timeRemaining = 0.0f;
    UpdateTimerDisplay(0.0f);
    OnTimerEnd();
  }
}

// Fractions are cut, not rounded: 125.7 gives 2 minutes and a rest of 5.7, shown as 02:05. Minutes
// are not wrapped into hours, so 6000 gives 100:00. Negative, NaN and infinite input gives 00:00.
std::string Timer::FormatTime(float seconds) {
  double t = seconds;
  if (!(t > 0.0) || !std::isfinite(t)) t = 0.0;
  // Beyond any countdown; keeps the minutes within a long long.
  t = std::min(t, 1e15);
  const long long minutes = static_cast<long long>(std::floor(t / 60.0));
  const long long wholeSeconds = static_cast<long long>(std::floor(std::fmod(t, 60.0)));
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", minutes, wholeSeconds);
  return buffer;
}

void Timer::UpdateTimerDisplay(float seconds) { timerText->text = FormatTime(seconds); }

void Timer::OnTimerEnd() {
  ReferenceManager& registry = *ReferenceManager::Instance;
  if (ReferenceManager::CurrentLevel == Level::Wexhollow) {
    LevelScripts& level = *ReferenceManager::CurrentLevelScript;
    // Whether the item is carried at this moment decides between success and being caught.
    if (registry.pickableManager->HasItem(engine::Ref<IInteractable>(pickables))) {
      registry.gamePlayCanvasManager->instructionPanelEventListener->animator->SetBool(Instruction, false);
      level.carCheckPoint->SetActive(true);
      registry.gamePlayCanvasManager->StateChanger(CanvasStates::Objectives);
      registry.objectivePanel->ShowObjective("Its time for Match lets head to the car!");
      // Entry 7 must exist, so the list needs at least 8 entries; that also covers the write to
      // entry 6.
      if (level.levelHintObjects.size() > kCarHint) {
        level.levelHintObjects[kCurrentHint] = level.levelHintObjects[kCarHint];
      } else {
        engine::Log::Warning("Timer: the level has no car hint (hint entry 7); hint entry 6 is left as it is");
      }
      GetGameObject().SetActive(false);
    } else {
      registry.boyCaughtEventListener->BoyCaughtEvent("Objective incomplete!");
    }
    // Reached on both outcomes: switching off the timer's object above does not leave this
    // function.
    dogAudioSource->GetGameObject().SetActive(false);
    level.dadAi->TeleportToDogPosition();
  } else if (ReferenceManager::CurrentLevel == Level::Pilot) {
    // When the mother has already caught the boy, the key stays as it was and no dialogue starts,
    // so the objective is not completed from here.
    if (!registry.momAiHandler->boyCaught) {
      keyObject->SetActive(true);
      registry.gamePlayCanvasManager->instructionPanelEventListener->animator->SetBool(Instruction, false);
      StartDialogue();
      if (auto* portal = portalObjects.Get()) portal->SetActive(false);
    }
  }
  // The dialogue's first step hid both; they stay visible while the lines play.
  registry.pickableManager->GetGameObject().SetActive(true);
  registry.inventory->GetGameObject().SetActive(true);
}

void Timer::StartDialogue() {
  ReferenceManager::CurrentLevelScript->momAi->OnTVTurnedOn();
  StartRoutine(PlayDialogues());
}

engine::Routine Timer::PlayDialogues() {
  {
    ReferenceManager& registry = *ReferenceManager::Instance;
    registry.inventory->GetGameObject().SetActive(false);
    registry.pickableManager->GetGameObject().SetActive(false);
  }
  for (std::size_t i = 0; i < dialogues.size(); ++i) {
    dialogueText->text = dialogues[i];
    co_await engine::WaitForSeconds{dialogueDelay};
  }
  // The level script is looked up only now, after the waits: the four default lines at 2 s each
  // put about 8 s between the start and this call.
  ReferenceManager::CurrentLevelScript->ObjectiveCompleted();
  // Hiding the timer's object ends this routine once it next waits; the label is
  // cleared in this same step.
  GetGameObject().SetActive(false);
  dialogueText->text.clear();
}
