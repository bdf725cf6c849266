#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace detail {
struct ImageFields;
}

// A picture on a panel. It shows while the component is enabled and its object active
// (IsShown); a filled image (loading bars) shows the part given by the fill amount.
class Image : public Component {
 public:
  Sprite sprite;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};

  // The shown fraction, 0 to 1; values outside are clamped, NaN reads as 0.
  float GetFillAmount() const;
  void SetFillAmount(float amount);

  bool IsShown() const { return IsActiveAndEnabled(); }

 private:
  friend struct detail::ImageFields;
  float fillAmount_ = 1.0f;
};

}  // namespace engine
