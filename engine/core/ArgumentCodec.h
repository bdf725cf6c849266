#pragma once

// Method arguments given as text (scenario files, debugging tools), read through the
// field kinds' own codecs: "2" is a number, "true" a bool, "[1, 2, 3]" a vector, any other
// text a text or an enum value's name.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/FieldCodec.h"
#include "engine/core/JsonText.h"

namespace engine::detail {

// Arguments are values: a reference to an object has no place to be looked up in.
class ArgumentReadContext final : public ReadContext {
 public:
  GameObject* Self() const override { return nullptr; }
  GameObject& ResolveObject(std::string_view path) override {
    throw FieldError("'" + std::string(path) + "': method arguments cannot refer to objects");
  }
  void Defer(std::function<void()>) override { throw FieldError("method arguments cannot refer to objects"); }
};

// The JSON value of an argument's text for a parameter of type A.
template <class A>
Json ArgumentJson(const std::string& text) {
  if constexpr (std::is_same_v<A, std::string>) {
    return Json(text);
  } else {
    std::string error;
    std::optional<Json> parsed = ParseJson(text, error);
    return parsed ? std::move(*parsed) : Json(text);
  }
}

// Reads argument number `index` (from 0) of type A; throws FieldError naming it.
template <class A>
A ArgumentFromText(const std::string& text, std::size_t index) {
  A value{};
  ArgumentReadContext ctx;
  try {
    FieldCodec<A>::Read(ArgumentJson<A>(text), value, ctx);
  } catch (const FieldError& e) {
    throw FieldError("argument " + std::to_string(index + 1) + " '" + text + "': " + e.what());
  }
  return value;
}

}  // namespace engine::detail
