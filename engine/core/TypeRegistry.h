#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

class Component;
class GameObject;
template <class T>
class TypeBuilder;
// How a field kind is read, written and cloned; defined in FieldCodec.h.
template <class T, class Enable = void>
struct FieldCodec;
namespace detail {
// Reads a method argument from its text; defined in ArgumentCodec.h.
template <class A>
A ArgumentFromText(const std::string& text, std::size_t index);
}  // namespace detail

// A value in scene data that does not fit its field. The scene loader adds the file and
// the place.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a field reader needs from the scene loader.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // The object whose component is being read; relative paths ("./Child", ".") start here.
  virtual GameObject* Self() const = 0;
  // An object of the scene being loaded by its path "Root/Child"; throws FieldError.
  virtual GameObject& ResolveObject(std::string_view path) = 0;
  // Runs `resolve` once every object of the file exists (references to later objects).
  virtual void Defer(std::function<void()> resolve) = 0;
};

// What a field copier needs while an object tree is cloned: references into the cloned
// tree are remapped to the copies, references outside it stay as they are.
class CloneContext {
 public:
  virtual ~CloneContext() = default;
  virtual GameObject* MapObject(GameObject* original) const = 0;
  virtual Component* MapComponent(Component* original) const = 0;
};

struct FieldInfo {
  std::string name;
  std::string kind;
  Json defaultValue;
  // `object` is always the registered type (T*), never a base-class pointer.
  std::function<void(void* object, const Json& value, ReadContext& ctx)> read;
  std::function<Json(const void* object)> write;
  std::function<void(const void* source, void* target, CloneContext& ctx)> clone;
};

struct MethodInfo {
  std::string name;
  std::function<void(void* object)> invoke;
};

// A public method taking value arguments (texts, numbers, bools, enum values, vectors),
// called by name with each argument given as text (scenario files, debugging tools).
struct MethodWithArgsInfo {
  std::string name;
  // The field kind of each parameter ("int", "string", "enum:CanvasStats", ...).
  std::vector<std::string> parameterKinds;
  // `object` is the registered type (T*). Throws FieldError, before calling, when the
  // number of arguments or an argument's text does not fit.
  std::function<void(void* object, const std::vector<std::string>& args)> invoke;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, long long>> values;
  const std::string* NameOf(long long value) const;
  const long long* ValueOf(std::string_view name) const;
};

// A registered component or plain record type: its name, fields (with defaults) and
// public parameterless methods.
class TypeInfo {
 public:
  const std::string& Name() const { return name_; }
  std::type_index Type() const { return type_; }
  bool IsComponent() const { return static_cast<bool>(create_); }
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  const std::vector<MethodInfo>& Methods() const { return methods_; }
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  const std::vector<MethodWithArgsInfo>& MethodsWithArgs() const { return methodsWithArgs_; }
  // A new instance of a component type (nullptr for records), to hand to the world.
  std::unique_ptr<Component> Create() const { return create_ ? create_() : nullptr; }
  // Whether the component type overrides Update / LateUpdate: only those are dispatched.
  bool HasUpdate() const { return hasUpdate_; }
  bool HasLateUpdate() const { return hasLateUpdate_; }
  // The registered-type pointer behind a component of this type.
  void* FromComponent(Component* c) const { return fromComponent_(c); }
  const void* FromComponent(const Component* c) const { return fromComponent_(const_cast<Component*>(c)); }
  // Whether this type is `other` or registered as deriving from it.
  bool IsA(const TypeInfo& other) const;

 private:
  template <class T>
  friend class TypeBuilder;
  friend class TypeRegistry;

  std::string name_;
  std::type_index type_ = typeid(void);
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
  std::vector<MethodWithArgsInfo> methodsWithArgs_;
  std::vector<const TypeInfo*> bases_;
  std::function<std::unique_ptr<Component>()> create_;
  bool hasUpdate_ = false;
  bool hasLateUpdate_ = false;
  std::function<void*(Component*)> fromComponent_;
};

// Every component type, record type and enum the scenes can name. Types register
// themselves at start-up with ENGINE_REGISTER_COMPONENT / ENGINE_REGISTER_STRUCT /
// ENGINE_REGISTER_ENUM.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  const EnumInfo* FindEnum(std::type_index type) const;
  std::vector<const TypeInfo*> AllTypes() const;

  // Calls a public parameterless method of a component by name. Returns false (and does
  // nothing) when the component's type has no such method.
  bool InvokeMethod(Component& component, std::string_view method) const;
  // Calls a method registered with MethodWithArgs, of the component's type or a base
  // type, with arguments given as text. Returns false when there is no such method (then
  // `error` is empty) or when the arguments do not fit (then `error` says why and nothing
  // was called).
  bool InvokeMethodWithArgs(Component& component, std::string_view method, const std::vector<std::string>& args,
                            std::string& error) const;

  template <class T>
  static bool RegisterComponent(std::string name, void (*describe)(TypeBuilder<T>&));
  template <class T>
  static bool RegisterStruct(std::string name, void (*describe)(TypeBuilder<T>&));
  template <class E>
  static bool RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values);

 private:
  TypeInfo& Add(std::string name, std::type_index type);
  void AddEnum(std::type_index type, EnumInfo info);

  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::map<std::type_index, EnumInfo> enums_;
};

}  // namespace engine

#include "engine/core/FieldCodec.h"
#include "engine/core/ArgumentCodec.h"

namespace engine {

template <class T>
class TypeBuilder {
 public:
  using Type = T;

  TypeBuilder(TypeInfo& info, const T& probe) : info_(info), probe_(probe) {}

  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = std::string(FieldCodec<M>::Kind());
    f.defaultValue = FieldCodec<M>::Write(probe_.*member);
    f.read = [member](void* o, const Json& j, ReadContext& ctx) { FieldCodec<M>::Read(j, static_cast<T*>(o)->*member, ctx); };
    f.write = [member](const void* o) { return FieldCodec<M>::Write(static_cast<const T*>(o)->*member); };
    f.clone = [member](const void* s, void* d, CloneContext& ctx) {
      FieldCodec<M>::Clone(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, ctx);
    };
    info_.fields_.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& Method(std::string name, void (T::*method)()) {
    info_.methods_.push_back({std::move(name), [method](void* o) { (static_cast<T*>(o)->*method)(); }});
    return *this;
  }

  // A method with value arguments, callable by name with its arguments as text (see
  // MethodWithArgsInfo). Parameterless methods keep using Method.
  template <class... A>
  TypeBuilder& MethodWithArgs(std::string name, void (T::*method)(A...)) {
    MethodWithArgsInfo m;
    m.name = std::move(name);
    m.parameterKinds = {std::string(FieldCodec<std::remove_cvref_t<A>>::Kind())...};
    m.invoke = [method](void* o, const std::vector<std::string>& args) {
      if (args.size() != sizeof...(A))
        throw FieldError("expected " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size()));
      CallWithArgs(static_cast<T*>(o), method, args, std::index_sequence_for<A...>{});
    };
    info_.methodsWithArgs_.push_back(std::move(m));
    return *this;
  }

  // Takes over the fields and methods of a registered base type.
  template <class B>
  TypeBuilder& Base() {
    const TypeInfo* base = TypeRegistry::Instance().Find<B>();
    if (!base) throw std::logic_error("base type registered after " + info_.name_);
    info_.bases_.push_back(base);
    for (const FieldInfo& bf : base->Fields()) {
      FieldInfo f = bf;
      f.read = [r = bf.read](void* o, const Json& j, ReadContext& ctx) { r(static_cast<B*>(static_cast<T*>(o)), j, ctx); };
      f.write = [w = bf.write](const void* o) { return w(static_cast<const B*>(static_cast<const T*>(o))); };
      f.clone = [c = bf.clone](const void* s, void* d, CloneContext& ctx) {
        c(static_cast<const B*>(static_cast<const T*>(s)), static_cast<B*>(static_cast<T*>(d)), ctx);
      };
      info_.fields_.push_back(std::move(f));
    }
    for (const MethodInfo& bm : base->Methods())
      info_.methods_.push_back({bm.name, [i = bm.invoke](void* o) { i(static_cast<B*>(static_cast<T*>(o))); }});
    return *this;
  }

 private:
  template <class... A, std::size_t... I>
  static void CallWithArgs(T* object, void (T::*method)(A...), const std::vector<std::string>& args, std::index_sequence<I...>) {
    // Every argument is read before the call, so a bad one calls nothing.
    std::tuple<std::remove_cvref_t<A>...> values{detail::ArgumentFromText<std::remove_cvref_t<A>>(args[I], I)...};
    (object->*method)(std::get<I>(values)...);
  }

  TypeInfo& info_;
  const T& probe_;
};

template <class T>
bool TypeRegistry::RegisterComponent(std::string name, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo& info = Instance().Add(std::move(name), typeid(T));
  info.create_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  info.hasUpdate_ = detail::OverridesUpdate<T>();
  info.hasLateUpdate_ = detail::OverridesLateUpdate<T>();
  info.fromComponent_ = [](Component* c) -> void* { return static_cast<T*>(c); };
  const T probe{};
  TypeBuilder<T> builder(info, probe);
  describe(builder);
  return true;
}

template <class T>
bool TypeRegistry::RegisterStruct(std::string name, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo& info = Instance().Add(std::move(name), typeid(T));
  info.fromComponent_ = [](Component*) -> void* { return nullptr; };
  const T probe{};
  TypeBuilder<T> builder(info, probe);
  describe(builder);
  return true;
}

template <class E>
bool TypeRegistry::RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
  EnumInfo info;
  info.name = std::move(name);
  for (const auto& [n, v] : values) info.values.emplace_back(n, static_cast<long long>(v));
  Instance().AddEnum(typeid(E), std::move(info));
  return true;
}

}  // namespace engine

#define ENGINE_DETAIL_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_CONCAT(a, b) ENGINE_DETAIL_CONCAT2(a, b)

// Registers a component type with its scene name. Follow it with the body that describes
// the fields and methods through `t`:
//   ENGINE_REGISTER_COMPONENT(Door, "Door") {
//     ENGINE_FIELDS(isOpen, openRotation, duration);  // fields named as their members
//     t.Field("sceneName", &Door::member);             // a field named otherwise
//     t.Method("Open", &Door::Open);
//   }
#define ENGINE_REGISTER_COMPONENT(Type, Name)                                                          \
  static void ENGINE_DETAIL_CONCAT(EngineDescribe_, __LINE__)(::engine::TypeBuilder<Type> & t);      \
  [[maybe_unused]] static const bool ENGINE_DETAIL_CONCAT(kEngineRegistered_, __LINE__) =             \
      ::engine::TypeRegistry::RegisterComponent<Type>(Name, &ENGINE_DETAIL_CONCAT(EngineDescribe_, __LINE__)); \
  static void ENGINE_DETAIL_CONCAT(EngineDescribe_, __LINE__)([[maybe_unused]] ::engine::TypeBuilder<Type> & t)

// Registers a plain record type (a field of components, such as a list entry).
#define ENGINE_REGISTER_STRUCT(Type, Name)                                                             \
  static void ENGINE_DETAIL_CONCAT(EngineDescribe_, __LINE__)(::engine::TypeBuilder<Type> & t);      \
  [[maybe_unused]] static const bool ENGINE_DETAIL_CONCAT(kEngineRegistered_, __LINE__) =             \
      ::engine::TypeRegistry::RegisterStruct<Type>(Name, &ENGINE_DETAIL_CONCAT(EngineDescribe_, __LINE__)); \
  static void ENGINE_DETAIL_CONCAT(EngineDescribe_, __LINE__)([[maybe_unused]] ::engine::TypeBuilder<Type> & t)

// Registers the value names of an enum, so scene files can name values:
//   ENGINE_REGISTER_ENUM(Level, "Level", {{"Pilot", Level::Pilot}, {"Wexhollow", Level::Wexhollow}});
#define ENGINE_REGISTER_ENUM(Type, Name, ...)                                             \
  [[maybe_unused]] static const bool ENGINE_DETAIL_CONCAT(kEngineRegisteredEnum_, __LINE__) = \
      ::engine::TypeRegistry::RegisterEnum<Type>(Name, __VA_ARGS__)

// Registers members as fields under their own names, in order, inside a registration body:
//   ENGINE_FIELDS(isOpen, openRotation, duration);
// stands for t.Field("isOpen", &Type::isOpen); t.Field("openRotation", ...); ...
#define ENGINE_FIELDS(...) ENGINE_DETAIL_FOR_EACH(ENGINE_DETAIL_FIELD, __VA_ARGS__) static_assert(true)

#define ENGINE_DETAIL_FIELD(member) t.Field(#member, &std::remove_reference_t<decltype(t)>::Type::member);
// Calls macro(x) for each argument (up to 256 of them).
#define ENGINE_DETAIL_FOR_EACH(macro, ...) __VA_OPT__(ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ENGINE_DETAIL_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(ENGINE_DETAIL_FOR_EACH_AGAIN ENGINE_DETAIL_PARENS(macro, __VA_ARGS__))
#define ENGINE_DETAIL_FOR_EACH_AGAIN() ENGINE_DETAIL_FOR_EACH_STEP
#define ENGINE_DETAIL_PARENS ()
#define ENGINE_DETAIL_EXPAND(...) ENGINE_DETAIL_EXPAND4(ENGINE_DETAIL_EXPAND4(ENGINE_DETAIL_EXPAND4(ENGINE_DETAIL_EXPAND4(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND4(...) ENGINE_DETAIL_EXPAND3(ENGINE_DETAIL_EXPAND3(ENGINE_DETAIL_EXPAND3(ENGINE_DETAIL_EXPAND3(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND3(...) ENGINE_DETAIL_EXPAND2(ENGINE_DETAIL_EXPAND2(ENGINE_DETAIL_EXPAND2(ENGINE_DETAIL_EXPAND2(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND2(...) ENGINE_DETAIL_EXPAND1(ENGINE_DETAIL_EXPAND1(ENGINE_DETAIL_EXPAND1(ENGINE_DETAIL_EXPAND1(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND1(...) __VA_ARGS__
