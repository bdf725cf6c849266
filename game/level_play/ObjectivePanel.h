#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/common/EngineTypes.h"

// Types the current objective onto the Objectives panel one character at a time and
// answers the objective and Back buttons.
class ObjectivePanel : public engine::Component {
 public:
  engine::Ref<engine::Text> objectiveText;
  // Seconds of game time after each typed character; read again for every character.
  float typingSpeed = 0.05f;
  std::string currentObjective;
  bool tvObjective = false;

  // Types `objective` upper-cased, from an empty label; a typing still running stops.
  void ShowObjective(const std::string& objective);
  // The objective button: retypes the current objective.
  void ShowObjective();
  void BackButton();

  // The objective button's interstitial alternation: 1 right after a press that asked
  // the ads facade for an interstitial, else 0.
  int InterstitialCount() const { return count; }

 private:
  void StartTyping(std::string text);
  engine::Routine TypeObjective(std::string text);

  int count = 0;
  engine::RoutineId typing_ = 0;
};
