#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// The 2D placement of a UI element, in canvas units: where it sits relative to its anchor
// and how large it is. It sits beside the object's 3D Transform, which keeps its own
// meaning (scale tweens of buttons work on the Transform).
class RectTransform : public Component {
 public:
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
};

}  // namespace engine
