#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/common/EngineTypes.h"

// The instruction banner: shows a message for a given time, animated in and out.
class InstructionPanelEventListener : public engine::Component {
 public:
  std::string Instruction;
  engine::Ref<engine::Text> tnstructionText;
  engine::Ref<engine::Animator> animator;

  void ShowInstructionPanel(const std::string& message, float duration);
  void HideInstructionPanel();

 private:
  static const int Hide;
  static const int Show;
};
