#include "game/level_play/InstructionPanelEventListener.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER_COMPONENT(InstructionPanelEventListener, "InstructionPanelEventListener") {
  ENGINE_FIELDS(Instruction, tnstructionText, animator);
  t.Method("HideInstructionPanel", &InstructionPanelEventListener::HideInstructionPanel);
}

const int InstructionPanelEventListener::Hide = engine::Animator::StringToHash("Hide");
const int InstructionPanelEventListener::Show = engine::Animator::StringToHash("Show");

namespace {

// Real-time seconds the "Hide" animation gets before the banner's object goes.
constexpr double kHideAnimationSeconds = 2.0;

}  // namespace

void InstructionPanelEventListener::ShowInstructionPanel(const std::string& message, float duration) {
  GetGameObject().SetActive(true);
  animator->SetTrigger(Show);
  tnstructionText->text = message;  // shown as given, never upper-cased
  // Every show schedules its own hide, whatever the banner shows when it fires.
  engine::tween::DelayedCall(*this, duration, [this] { HideInstructionPanel(); });
}

void InstructionPanelEventListener::HideInstructionPanel() {
  animator->SetTrigger(Hide);
  engine::tween::DelayedCall(*this, kHideAnimationSeconds, [this] { GetGameObject().SetActive(false); });
}
