#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/common/EngineTypes.h"

class Pickables;
class PlayDogSound;

// The hide-phase countdown: shows minutes and seconds and decides what follows when the
// time is up; in Pilot it also plays the mother's dialogue.
class Timer : public engine::Component {
 public:
  static const int Instruction;

  // Timer settings
  float timeRemaining = 10.0f;
  bool isCountdown = true;
  bool timerIsRunning = false;
  engine::Ref<engine::Text> timerText;
  // Dialogue settings
  engine::Ref<engine::RichText> dialogueText;
  float dialogueDelay = 2.0f;
  // Other
  engine::Ref<engine::GameObject> keyObject;
  engine::Ref<engine::GameObject> portalObjects;
  engine::Ref<Pickables> pickables;
  engine::Ref<PlayDogSound> dogAudioSource;

  std::vector<std::string> dialogues{"Henry? Is that you?", "Why is the TV on...?", "Oh! That's my favorite show!",
                                     "Let's watch it... I'll bring the snacks!"};

  void OnEnable() override;
  void Start() override;
  void Update() override;

  // "mm:ss" of `seconds`, clamped at 0.
  static std::string FormatTime(float seconds);
  void UpdateTimerDisplay(float seconds);
  void OnTimerEnd();

 private:
  void StartDialogue();
  engine::Routine PlayDialogues();
};
