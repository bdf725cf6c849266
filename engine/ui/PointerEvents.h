#pragma once

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// One pointer event, passed to the handlers for the duration of the call.
struct PointerEventData {
  // Canvas position of the pointer (the control's anchored position when the driver names
  // a control rather than a point).
  glm::vec2 position{0.0f};
  // The finger or mouse button: 0 for the first finger and the default pointer.
  int pointerId = 0;
  // The object that took the press this event belongs to.
  Ref<GameObject> pointerPress;
  // The object under the pointer: the pressed object for a press; for a release, where the
  // pointer was lifted (empty when over nothing).
  Ref<GameObject> pointerCurrent;
};

// Components that react to a press on their object. The UI system calls every active and
// enabled component of the pressed object that implements it, in component order.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// Components that react to the end of a press their object took. The release goes to the
// object that took the press, wherever the pointer is lifted, as long as that object is
// still active; each active and enabled handler on it is called, in component order.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// Components that react to a click: a press and a release over the same object. Sent after
// the pointer-up handlers.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine
