#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/level_play/CanvasStates.h"

class CustomUiButton;
class InstructionPanelEventListener;
class Timer;

// The in-level canvas: shows exactly one of nine panels, pulses the hint button after a
// refused action and starts the countdown with its banner.
class GamePlayCanvasManager : public engine::Component {
 public:
  static const int Instruction;
  CanvasStates currentState = CanvasStates::Controls;
  CanvasStates prevState = CanvasStates::Controls;
  CanvasStates defaultState = CanvasStates::Controls;
  std::vector<engine::Ref<engine::GameObject>> AllUiPanel;
  engine::Ref<CustomUiButton> customUIButton;
  bool isBlinkNeeded = false;
  int iCount = 0;
  engine::Ref<engine::GameObject> timerPanel;
  engine::Ref<InstructionPanelEventListener> instructionPanelEventListener;
  engine::Ref<Timer> timer;

  // Restarts a pending pulse (isBlinkNeeded) 1 s of real time later.
  void OnEnable() override;

  // Hides the panel of the current state, then shows the panel of `newStates`; switching
  // to the state already shown hides and re-shows its panel.
  void StateChanger(CanvasStates newStates);
  // A 5 s pulse of the hint button's scale; does not set isBlinkNeeded, clears it at the end.
  void BlinkHintButton();
  void BlinkHideButton();
  void TimerStart();
  void I_Button();
  void SkipCutScene();
  void Settings();
};

namespace detail {
// What the skip button's rewarded ad buys: stops the cut-scene player and switches the
// cut-scene handler's object off, which ends the cut scene the ordinary way. Does nothing
// once the scene registry is gone.
void SkipRunningCutScene();
}  // namespace detail
