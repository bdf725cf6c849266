#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/TypeRegistry.h"

namespace runner {

// The registered name of an enum value (the names scene files use), or its number.
template <class E>
std::string EnumName(E value) {
  const engine::EnumInfo* info = engine::TypeRegistry::Instance().FindEnum(typeid(E));
  const std::string* name = info ? info->NameOf(static_cast<long long>(value)) : nullptr;
  return name ? *name : std::to_string(static_cast<long long>(value));
}

// The enum value of a registered name.
template <class E>
std::optional<E> EnumValue(std::string_view name) {
  const engine::EnumInfo* info = engine::TypeRegistry::Instance().FindEnum(typeid(E));
  const long long* value = info ? info->ValueOf(name) : nullptr;
  if (!value) return std::nullopt;
  return static_cast<E>(*value);
}

}  // namespace runner
