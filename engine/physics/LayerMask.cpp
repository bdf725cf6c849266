/*
 * Builds layer masks from numbers, names and scene data by setting bit n for layer n. The two
 * factories skip layers they cannot resolve, while the scene reader throws a FieldError for them,
 * so a misspelt name in a scene is reported. Duplicates have no effect, as bits are combined with
 * OR.
 */
#include "engine/physics/LayerMask.h"

#include <limits>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/World.h"

namespace engine {

LayerMask LayerMask::Of(std::initializer_list<int> layers) {
  LayerMask mask;
  // The range is checked before the shift, since shifting a 32-bit value by a negative count or by
  // 32 and more is undefined.
  for (int layer : layers)
    if (layer >= 0 && layer < 32) mask.bits |= 1u << layer;
  return mask;
}

LayerMask LayerMask::Named(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view name : names)
    if (const int layer = Layers::NameToLayer(name); layer >= 0) mask.bits |= 1u << layer;
  return mask;
}

void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& out, ReadContext& ctx) {
  if (j.is_number_integer()) {
    // Both the signed (-1) and the unsigned (4294967295) spelling of a full mask are fine.
    const auto v = detail::WholeNumberOf<long long>(j);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::uint32_t>::max())
      throw FieldError("layer mask " + j.dump() + " does not fit 32 bits");
    // The conversion wraps modulo 2^32, so -1 and 4294967295 both set every bit.
    out.bits = static_cast<std::uint32_t>(*v);
    return;
  }
  if (!j.is_array()) detail::ThrowExpected("a layer mask (a whole number or a list of layer names)", j);
  // Collected separately so that a bad element throws before out is changed. The list [0, 9] gives
  // 1 + 512 = 513.
  LayerMask mask;
  for (const Json& e : j) {
    int layer = -1;
    if (e.is_string()) {
      // The names of the world the scene is loaded into.
      layer = ctx.Self() ? ctx.Self()->GetWorld().GetLayers().NameToLayer(e.get<std::string>())
                         : Layers::NameToLayer(e.get<std::string>());
      if (layer < 0) throw FieldError("unknown layer '" + e.get<std::string>() + "' in layer mask");
    } else if (e.is_number_integer()) {
      const auto number = detail::WholeNumberOf<int>(e);
      if (!number || *number < 0 || *number > 31) throw FieldError("layer " + e.dump() + " in layer mask is not 0 to 31");
      layer = *number;
    } else {
      detail::ThrowExpected("a layer name or number", e);
    }
    mask.bits |= 1u << layer;
  }
  out = mask;
}

}  // namespace engine
