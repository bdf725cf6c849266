#include "game/app_shell/CustomUiButton.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER_COMPONENT(CustomUiButton, "CustomUiButton") {
  ENGINE_FIELDS(onAnimationComplete, buttonText, audioSource, originalScale);
  t.Method("OnAnimationComplete", &CustomUiButton::OnAnimationComplete);
  t.Method("AnimateButtonPopup", &CustomUiButton::AnimateButtonPopup);
}

namespace {

// How much a press takes off each axis of the scale, and how long each scale tween runs.
constexpr float kPressShrink = 0.3f;
constexpr double kScaleSeconds = 0.5;

}  // namespace

void CustomUiButton::Start() {
  // An audio source on the button's own object wins over the scene's choice.
  if (auto* own = GetComponent<engine::AudioSource>()) audioSource = own->AsRef<engine::AudioSource>();
  originalScale = GetTransform().GetLocalScale();
}

void CustomUiButton::OnPointerDown(const engine::PointerEventData&) {
  // From wherever the scale is now: a press during a release tween shrinks from the
  // in-between scale. Nothing follows the end of the shrink.
  engine::Transform& t = GetTransform();
  engine::tween::LocalScale(t, t.GetLocalScale() - glm::vec3(kPressShrink), kScaleSeconds);
}

void CustomUiButton::OnPointerUp(const engine::PointerEventData&) {
  // No click test: every release completes, wherever the pointer was lifted. The tween
  // dies with the button's object, and with it the completion.
  engine::tween::LocalScale(GetTransform(), originalScale, kScaleSeconds).OnComplete(engine::WhileAlive(*this, [this] {
    OnAnimationComplete();
  }));
}

void CustomUiButton::OnAnimationComplete() {
  onAnimationComplete.Invoke();
  if (engine::AudioSource* source = audioSource.Get()) source->Play();
}

void CustomUiButton::AnimateButtonPopup() {
  // A pop-in always ends at unit scale, whatever was recorded at start.
  engine::Transform& t = GetTransform();
  t.SetLocalScale(glm::vec3(0.0f));
  engine::tween::LocalScale(t, glm::vec3(1.0f), kScaleSeconds).OnComplete(engine::WhileAlive(*this, [this] {
    OnAnimationComplete();
  }));
}
