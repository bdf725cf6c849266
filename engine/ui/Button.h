#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

// A clickable control. A click is a press and a release on the button's object (by the
// same pointer, released over the button), with the button interactable at the press and
// at the release, and its object active and the component enabled throughout; then
// onClick runs (calls bound in scene data first, then listeners added in code). A
// non-interactable button never fires.
class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  bool interactable = true;
  Event<> onClick;

  bool IsInteractable() const { return interactable; }
  void SetInteractable(bool value) { interactable = value; }

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnPointerClick(const PointerEventData& eventData) override;

 private:
  // Pointers whose press this button took while interactable.
  std::vector<int> armedPointers_;
};

}  // namespace engine
