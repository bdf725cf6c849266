#pragma once

// How each kind of field is read from scene data, written to a dump and copied by a clone.
// Modules add kinds by specialising FieldCodec (sprites, clips, layer masks, ...).

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Component;
class GameObject;
class Transform;

template <class T, class Enable>
struct FieldCodec {
  static_assert(sizeof(T) == 0, "this field type has no FieldCodec");
};

// Values without references copy as they are.
template <class T>
struct PlainCodec {
  static void Clone(const T& source, T& target, CloneContext&) { target = source; }
};

namespace detail {
std::string JsonTypeName(const Json& j);
[[noreturn]] void ThrowExpected(std::string_view what, const Json& got);
// "expected <what>, got <the value>": for a number of the right kind but out of range.
[[noreturn]] void ThrowOutOfRange(std::string_view what, const Json& got);

// A JSON number as a whole number of type T; nullopt when it is not a number, has a
// fraction or lies outside T's range (never a conversion that wraps or is undefined).
template <class T>
std::optional<T> WholeNumberOf(const Json& j) {
  using Limits = std::numeric_limits<T>;
  if (j.is_number_unsigned()) {
    const std::uint64_t v = j.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(Limits::max())) return static_cast<T>(v);
  } else if (j.is_number_integer()) {
    const std::int64_t v = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (v >= static_cast<std::int64_t>(Limits::min()) && v <= static_cast<std::int64_t>(Limits::max())) return static_cast<T>(v);
    } else {
      if (v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Limits::max())) return static_cast<T>(v);
    }
  } else if (j.is_number_float()) {
    const double v = j.get<double>();
    // T's range is [min, 2^digits); both ends are exact in a double.
    if (std::isfinite(v) && std::floor(v) == v && v >= static_cast<double>(Limits::min()) && v < std::ldexp(1.0, Limits::digits))
      return static_cast<T>(v);
  }
  return std::nullopt;
}

// A JSON number as a finite value of the floating-point type T; nullopt when it is not a
// number or lies beyond T's range (1e39 is beyond a float's).
template <class T>
std::optional<T> FiniteNumberOf(const Json& j) {
  if (!j.is_number()) return std::nullopt;
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
  return static_cast<T>(v);
}

// Reads a whole-number field; throws FieldError naming the range when it does not fit.
template <class T>
T ReadWholeNumber(const Json& j) {
  if (const auto v = WholeNumberOf<T>(j)) return *v;
  if (!j.is_number() || (j.is_number_float() && std::floor(j.get<double>()) != j.get<double>())) ThrowExpected("a whole number", j);
  ThrowOutOfRange("a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                      std::to_string(std::numeric_limits<T>::max()),
                  j);
}

// Reads a number field of a floating-point type; throws FieldError beyond its range.
template <class T>
T ReadFiniteNumber(const Json& j) {
  if (!j.is_number()) ThrowExpected("a number", j);
  if (const auto v = FiniteNumberOf<T>(j)) return *v;
  ThrowOutOfRange(sizeof(T) == sizeof(float) ? "a number within the range of a float" : "a finite number", j);
}
// A registered type's name, or the C++ name.
std::string TypeNameOf(const std::type_info& type);
// "path" or "path:Type" split at the last ':'.
std::pair<std::string, std::string> SplitComponentPath(std::string_view path);
// The first component of `object` that `accepts` (and whose registered type is, or
// derives from, `typeName` when that is given); throws FieldError when there is none.
Component& FindComponentForRef(GameObject& object, std::string_view typeName, const std::function<bool(Component&)>& accepts,
                               std::string_view wanted, std::string_view path);
std::string PathOfObject(const GameObject& object);
std::string PathOfComponent(const Component& component);
Json EnumToJson(const std::type_info& type, long long value);
// An enum's value from its name or its number; a number must lie within [lowest, highest]
// (the range of the enum's underlying type).
long long EnumFromJson(const std::type_info& type, const Json& j, long long lowest, long long highest);
}  // namespace detail

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
  static std::string_view Kind() { return "bool"; }
  static void Read(const Json& j, bool& out, ReadContext&) {
    if (!j.is_boolean()) detail::ThrowExpected("true or false", j);
    out = j.get<bool>();
  }
  static Json Write(const bool& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : PlainCodec<T> {
  static std::string_view Kind() { return "int"; }
  static void Read(const Json& j, T& out, ReadContext&) { out = detail::ReadWholeNumber<T>(j); }
  static Json Write(const T& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCodec<T> {
  static std::string_view Kind() { return "float"; }
  static void Read(const Json& j, T& out, ReadContext&) { out = detail::ReadFiniteNumber<T>(j); }
  static Json Write(const T& v) { return v; }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
  static std::string_view Kind() { return "string"; }
  static void Read(const Json& j, std::string& out, ReadContext&) {
    if (!j.is_string()) detail::ThrowExpected("a text", j);
    out = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> : PlainCodec<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string_view Kind() {
    static const std::string kind = "vec" + std::to_string(N);
    return kind;
  }
  static void Read(const Json& j, V& out, ReadContext&) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(N)) detail::ThrowExpected("a list of " + std::to_string(N) + " numbers", j);
    for (glm::length_t i = 0; i < N; ++i) {
      const Json& e = j[static_cast<std::size_t>(i)];
      if (!e.is_number()) detail::ThrowExpected("a list of numbers", j);
      out[i] = detail::ReadFiniteNumber<float>(e);
    }
  }
  static Json Write(const V& v) {
    Json a = Json::array();
    for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};

// Rotations are written as Euler angles in degrees [x, y, z]; [x, y, z, w] reads as a
// quaternion.
template <>
struct FieldCodec<glm::quat> : PlainCodec<glm::quat> {
  static std::string_view Kind() { return "rotation"; }
  static void Read(const Json& j, glm::quat& out, ReadContext& ctx);
  static Json Write(const glm::quat& v);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec<E> {
  static std::string_view Kind() {
    static const std::string kind = "enum:" + detail::TypeNameOf(typeid(E));
    return kind;
  }
  static void Read(const Json& j, E& out, ReadContext&) {
    using U = std::underlying_type_t<E>;
    constexpr long long lowest = static_cast<long long>(std::numeric_limits<U>::min());
    constexpr long long highest = static_cast<unsigned long long>(std::numeric_limits<U>::max()) >
                                          static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                                      ? std::numeric_limits<long long>::max()
                                      : static_cast<long long>(std::numeric_limits<U>::max());
    out = static_cast<E>(static_cast<U>(detail::EnumFromJson(typeid(E), j, lowest, highest)));
  }
  static Json Write(const E& v) { return detail::EnumToJson(typeid(E), static_cast<long long>(v)); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string_view Kind() {
    static const std::string kind = "list:" + std::string(FieldCodec<T>::Kind());
    return kind;
  }
  static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
    if (!j.is_array()) detail::ThrowExpected("a list", j);
    out.clear();
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Read(j[i], out[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(FieldCodec<T>::Write(e));
    return a;
  }
  static void Clone(const std::vector<T>& source, std::vector<T>& target, CloneContext& ctx) {
    target.clear();
    target.resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) FieldCodec<T>::Clone(source[i], target[i], ctx);
  }
};

// References to objects ("Root/Child"), transforms (the object's path) and components
// ("Root/Child" for the first component of the field's type, "Root/Child:TypeName" for a
// given one). Paths are absolute in the scene, or relative to the component's object
// ("." or "./Child"). null leaves the reference empty.
template <class T>
struct FieldCodec<Ref<T>> {
  static std::string_view Kind() {
    static const std::string kind = "ref:" + detail::TypeNameOf(typeid(T));
    return kind;
  }

  static void Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return;
    }
    if (!j.is_string()) detail::ThrowExpected("a path or null", j);
    std::string path = j.get<std::string>();
    out.Reset();
    ctx.Defer([&out, &ctx, path] { out = Resolve(ctx, path); });
  }

  static Json Write(const Ref<T>& v) {
    T* p = v.Get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return detail::PathOfObject(*p);
    } else if constexpr (std::is_same_v<T, Transform>) {
      return detail::PathOfObject(p->GetGameObject());
    } else {
      Component* c = dynamic_cast<Component*>(p);
      return c ? Json(detail::PathOfComponent(*c)) : Json(nullptr);
    }
  }

  static void Clone(const Ref<T>& source, Ref<T>& target, CloneContext& ctx) {
    T* p = source.Get();
    if (!p) {
      target.Reset();
      return;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      target = ctx.MapObject(p)->AsRef();
    } else if constexpr (std::is_same_v<T, Transform>) {
      GameObject& mapped = *ctx.MapObject(&p->GetGameObject());
      target = mapped.GetTransform().AsRef();
    } else {
      Component* c = dynamic_cast<Component*>(p);
      if (!c) {
        target = source;
        return;
      }
      target = ctx.MapComponent(c)->template AsRef<T>();
    }
  }

 private:
  static Ref<T> Resolve(ReadContext& ctx, const std::string& path) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return ctx.ResolveObject(path).AsRef();
    } else if constexpr (std::is_same_v<T, Transform>) {
      return ctx.ResolveObject(path).GetTransform().AsRef();
    } else {
      auto [objectPath, typeName] = detail::SplitComponentPath(path);
      GameObject& object = ctx.ResolveObject(objectPath);
      Component& c = detail::FindComponentForRef(
          object, typeName, [](Component& candidate) { return dynamic_cast<T*>(&candidate) != nullptr; },
          detail::TypeNameOf(typeid(T)), path);
      return c.template AsRef<T>();
    }
  }
};

// Records registered with ENGINE_REGISTER_STRUCT read from JSON objects field by field.
template <class T>
struct IsReflectedStruct : std::false_type {};

namespace detail {
const TypeInfo& StructInfo(const std::type_info& type);
void ReadStruct(const TypeInfo& info, void* object, const Json& j, ReadContext& ctx);
Json WriteStruct(const TypeInfo& info, const void* object);
void CloneStruct(const TypeInfo& info, const void* source, void* target, CloneContext& ctx);
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<IsReflectedStruct<T>::value>> {
  static std::string_view Kind() {
    static const std::string kind = "record:" + detail::TypeNameOf(typeid(T));
    return kind;
  }
  static void Read(const Json& j, T& out, ReadContext& ctx) { detail::ReadStruct(detail::StructInfo(typeid(T)), &out, j, ctx); }
  static Json Write(const T& v) { return detail::WriteStruct(detail::StructInfo(typeid(T)), &v); }
  static void Clone(const T& source, T& target, CloneContext& ctx) {
    detail::CloneStruct(detail::StructInfo(typeid(T)), &source, &target, ctx);
  }
};

}  // namespace engine

// Marks a record type as read field by field from scene data; put it next to the type,
// in its header, and register the fields with ENGINE_REGISTER_STRUCT in its source file.
#define ENGINE_REFLECTED_STRUCT(Type)                      \
  namespace engine {                                       \
  template <>                                              \
  struct IsReflectedStruct<Type> : std::true_type {};      \
  }
