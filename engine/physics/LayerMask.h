#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/core/FieldCodec.h"

namespace engine {

// A set of object layers (bit n = layer n) that limits physics queries. A default mask is
// empty; queries default to All().
struct LayerMask {
  std::uint32_t bits = 0;

  constexpr LayerMask() = default;
  // Bit n set = layer n included; -1 is every layer. Implicit, so `1 << layer` reads as a mask.
  constexpr LayerMask(int value) : bits(static_cast<std::uint32_t>(value)) {}  // NOLINT

  static constexpr LayerMask All() { return LayerMask(-1); }
  static constexpr LayerMask None() { return LayerMask(); }
  // A mask of the given layers (0 to 31; others are ignored).
  static LayerMask Of(std::initializer_list<int> layers);
  // A mask of the named layers (see engine::Layers); unknown names are ignored.
  static LayerMask Named(std::initializer_list<std::string_view> names);

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((bits >> layer) & 1u) != 0; }
  // The mask as a signed bit pattern (-1 for every layer).
  constexpr int Value() const { return static_cast<int>(bits); }

  friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.bits == b.bits; }
};

// Scene value: a whole number bit mask (-1 = every layer, 0 = none), or a list of layer
// names and layer numbers, e.g. ["Default", "Interactable", 9]. Written as the number.
template <>
struct FieldCodec<LayerMask> : PlainCodec<LayerMask> {
  static std::string_view Kind() { return "layermask"; }
  static void Read(const Json& j, LayerMask& out, ReadContext& ctx);
  static Json Write(const LayerMask& v) { return v.Value(); }
};

}  // namespace engine
