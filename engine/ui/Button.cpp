#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

namespace engine {

void Button::OnPointerDown(const PointerEventData& eventData) {
  std::erase(armedPointers_, eventData.pointerId);
  if (interactable) armedPointers_.push_back(eventData.pointerId);
}

// A release over the button is followed by the click, which needs the press still armed;
// a release elsewhere ends it here.
void Button::OnPointerUp(const PointerEventData& eventData) {
  if (eventData.pointerCurrent.Get() != &GetGameObject()) std::erase(armedPointers_, eventData.pointerId);
}

void Button::OnPointerClick(const PointerEventData& eventData) {
  const auto armed = std::find(armedPointers_.begin(), armedPointers_.end(), eventData.pointerId);
  if (armed == armedPointers_.end()) return;
  armedPointers_.erase(armed);
  if (!interactable || !IsActiveAndEnabled()) return;
  onClick.Invoke();
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Button, "Button") { ENGINE_FIELDS(interactable, onClick); }
