#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "game/common/EngineTypes.h"

// The game's pressable button: a press shrinks it by 0.3 on each axis over 0.5 s, a
// release grows it back to the scale recorded at start over 0.5 s, and only then it raises
// onAnimationComplete and plays its own sound.
class CustomUiButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  engine::Event<> onAnimationComplete;
  engine::Ref<engine::Text> buttonText;
  engine::Ref<engine::AudioSource> audioSource;
  glm::vec3 originalScale{1.0f};

  void Start() override;
  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  void OnAnimationComplete();
  void AnimateButtonPopup();
};
