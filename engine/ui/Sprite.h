#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/FieldCodec.h"

namespace engine {

// A picture by name. There are no pixels in a headless engine: a sprite is the name that a
// renderer would look up, and what tests and the scenario runner compare. An empty name is
// no sprite.
struct Sprite {
  std::string name;

  Sprite() = default;
  explicit Sprite(std::string spriteName) : name(std::move(spriteName)) {}

  bool IsNone() const { return name.empty(); }
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const Sprite& a, const Sprite& b) { return a.name == b.name; }
};

// In scene data a sprite is its name, or null for none ("" reads as none too).
template <>
struct FieldCodec<Sprite> : PlainCodec<Sprite> {
  static std::string_view Kind() { return "sprite"; }
  static void Read(const Json& j, Sprite& out, ReadContext&) {
    if (j.is_null()) {
      out = Sprite();
      return;
    }
    if (!j.is_string()) detail::ThrowExpected("a sprite name or null", j);
    out = Sprite(j.get<std::string>());
  }
  static Json Write(const Sprite& v) { return v.IsNone() ? Json(nullptr) : Json(v.name); }
};

}  // namespace engine
