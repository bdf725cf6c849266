#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// Scene data may hold any number; reading it through GetFillAmount clamps it.
float Image::GetFillAmount() const { return Clamp01(fillAmount_); }

void Image::SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

namespace detail {
struct ImageFields {
  static void Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite).Field("fillAmount", &Image::fillAmount_).Field("color", &Image::color);
  }
};
}  // namespace detail

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Image, "Image") { engine::detail::ImageFields::Describe(t); }
