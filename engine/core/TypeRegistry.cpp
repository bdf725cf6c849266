/*
 * Keeps the run-time tables that let scene data and callers reach C++ types by name, and converts
 * values between JSON and registered objects. The registration templates fill the tables through
 * Add and AddEnum; after that the Find functions hand out pointers into them, with null for
 * something unregistered. Records are read, written and cloned by walking the field list of their
 * TypeInfo and leaving each value to that field's own functions. Data that does not fit raises
 * FieldError, while a mistake in the registrations raises std::logic_error.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// Searches in registration order, so when two names share a value the first one is written out.
// The pointer leads into `values` and holds as long as that vector is left unchanged.
const std::string* EnumInfo::NameOf(long long value) const {
  for (const auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

// Returns a pointer so that an unknown name (null) stays distinct from a name whose value is 0.
const long long* EnumInfo::ValueOf(std::string_view name) const {
  for (const auto& [n, v] : values)
    if (n == name) return &v;
  return nullptr;
}

// Inherited fields need no walk over bases_, since TypeBuilder::Base has copied them into this
// list. If a name occurs twice, the first entry is found.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const auto& m : methods_)
    if (m.name == name) return &m;
  return nullptr;
}

// Climbs bases_ recursively, so indirect bases count: with C deriving from B and B from A,
// C.IsA(A) asks B, which asks A, which matches itself. Types are compared by address, so a
// TypeInfo must not be copied.
bool TypeInfo::IsA(const TypeInfo& other) const {
  if (this == &other) return true;
  return std::any_of(bases_.begin(), bases_.end(), [&](const TypeInfo* b) { return b->IsA(other); });
}

// Built on the first call, so registrations run by static initialisers find a ready registry
// whichever source file is initialised first.
TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

// A repeated name throws before anything is stored. byName_ owns the TypeInfo through a
// unique_ptr, so its address stays put as the maps grow; byType_, bases_ and callers rely on that
// plain pointer.
TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
  if (byName_.count(name)) throw std::logic_error("type registered twice: " + name);
  auto info = std::make_unique<TypeInfo>();
  info->name_ = name;
  info->type_ = type;
  TypeInfo& ref = *info;
  byType_[type] = &ref;
  byName_.emplace(std::move(name), std::move(info));
  return ref;
}

// Registering an enum type again replaces its earlier names, whereas Add refuses a repeated type
// name.
void TypeRegistry::AddEnum(std::type_index type, EnumInfo info) { enums_[type] = std::move(info); }

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

// The result is sorted by name, because byName_ is an ordered map.
std::vector<const TypeInfo*> TypeRegistry::AllTypes() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

// One TypeInfo is enough here, since TypeBuilder::Base copies inherited parameterless methods with
// wrappers that cast to the base.
bool TypeRegistry::InvokeMethod(Component& component, std::string_view method) const {
  const TypeInfo* info = component.GetTypeInfo();
  if (!info) return false;
  const MethodInfo* m = info->FindMethod(method);
  if (!m) return false;
  // `invoke` casts its void* straight to the registered type, so it must get the pointer from
  // FromComponent; a Component* can have another address under multiple inheritance.
  m->invoke(info->FromComponent(&component));
  return true;
}

bool TypeRegistry::InvokeMethodWithArgs(Component& component, std::string_view method, const std::vector<std::string>& args,
                                        std::string& error) const {
  error.clear();
  // The component's own type first, then its base types; each calls through its own view
  // of the component.
  std::vector<const TypeInfo*> types;
  if (const TypeInfo* info = component.GetTypeInfo()) types.push_back(info);
  // The list grows while it is walked, giving a breadth-first search: own type, direct bases, then
  // their bases. An index is used because push_back may reallocate. The walk is needed since
  // TypeBuilder::Base does not copy methods with arguments.
  for (std::size_t i = 0; i < types.size(); ++i) {
    for (const MethodWithArgsInfo& m : types[i]->methodsWithArgs_) {
      // The first method of this name settles the call, even if its arguments do not fit; no later
      // overload is tried.
      if (m.name != method) continue;
      try {
        m.invoke(types[i]->FromComponent(&component), args);
      } catch (const FieldError& e) {
        // A method `Open` of `Door` taking one argument but given two yields "Door.Open: expected
        // 1 argument(s), got 2".
        error = fmt::format("{}.{}: {}", types[i]->Name(), method, e.what());
        return false;
      }
      return true;
    }
    for (const TypeInfo* base : types[i]->bases_) types.push_back(base);
  }
  return false;
}

namespace detail {

std::string JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    default: return "something else";
  }
}

void ThrowExpected(std::string_view what, const Json& got) {
  throw FieldError(fmt::format("expected {}, got {}", what, JsonTypeName(got)));
}

// Shows the value itself, for data of the right kind but outside its range: 300 reads "got 300",
// where ThrowExpected would say "got a whole number".
void ThrowOutOfRange(std::string_view what, const Json& got) { throw FieldError(fmt::format("expected {}, got {}", what, got.dump())); }

// Prefers the registered name. Otherwise the demangled name loses one leading "engine::", so
// engine::Foo gives "Foo"; if demangling fails, the raw name is used.
std::string TypeNameOf(const std::type_info& type) {
  if (const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(type))) return info->Name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // __cxa_demangle allocates with malloc, hence free, which also accepts the null of a failed
  // call.
  std::free(demangled);
  if (name.starts_with("engine::")) name.erase(0, 8);
  return name;
}

// Cuts at the last colon: "Root/Child:Door" gives "Root/Child" and "Door", and "A:B:C" gives "A:B"
// and "C". Without a colon the type part is empty, which FindComponentForRef takes as any type.
std::pair<std::string, std::string> SplitComponentPath(std::string_view path) {
  const auto colon = path.rfind(':');
  if (colon == std::string_view::npos) return {std::string(path), {}};
  return {std::string(path.substr(0, colon)), std::string(path.substr(colon + 1))};
}

// Picks the first component, in the object's order, that passes both the type filter and
// `accepts`. Derived types match a named type too; a component without type info is skipped when a
// type is named.
Component& FindComponentForRef(GameObject& object, std::string_view typeName, const std::function<bool(Component&)>& accepts,
                               std::string_view wanted, std::string_view path) {
  const TypeInfo* named = nullptr;
  if (!typeName.empty()) {
    named = TypeRegistry::Instance().Find(typeName);
    if (!named) throw FieldError(fmt::format("unknown component type '{}' in reference '{}'", typeName, path));
  }
  for (const auto& c : object.Components()) {
    if (named && !(c->GetTypeInfo() && c->GetTypeInfo()->IsA(*named))) continue;
    if (accepts(*c)) return *c;
  }
  throw FieldError(fmt::format("'{}' has no component {}{}", path, wanted, named ? " of type " + std::string(typeName) : ""));
}

std::string PathOfObject(const GameObject& object) { return object.Path(); }

std::string PathOfComponent(const Component& component) {
  return component.GetGameObject().Path() + ":" + std::string(component.TypeName());
}

// A value without a registered name is written as a number, a form EnumFromJson also takes.
Json EnumToJson(const std::type_info& type, long long value) {
  if (const EnumInfo* info = TypeRegistry::Instance().FindEnum(type))
    if (const std::string* name = info->NameOf(value)) return *name;
  return value;
}

// A whole number has to lie within the caller's bounds but need not match a registered name, so it
// works for an unregistered enum too. A text needs the registration; an unknown one is reported
// with the list of known names.
long long EnumFromJson(const std::type_info& type, const Json& j, long long lowest, long long highest) {
  const EnumInfo* info = TypeRegistry::Instance().FindEnum(type);
  if (j.is_number_integer()) {
    const auto v = WholeNumberOf<long long>(j);
    if (!v || *v < lowest || *v > highest)
      ThrowOutOfRange(fmt::format("a value of {} (a whole number from {} to {})", TypeNameOf(type), lowest, highest), j);
    return *v;
  }
  if (j.is_string()) {
    if (!info) throw FieldError(fmt::format("enum {} has no registered value names", TypeNameOf(type)));
    if (const long long* v = info->ValueOf(j.get<std::string>())) return *v;
    std::string known;
    for (const auto& [n, v] : info->values) known += (known.empty() ? "" : ", ") + n;
    throw FieldError(fmt::format("'{}' is not a value of {} ({})", j.get<std::string>(), info->name, known));
  }
  ThrowExpected("a value name or a whole number", j);
}

const TypeInfo& StructInfo(const std::type_info& type) {
  const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(type));
  if (!info) throw std::logic_error("record type not registered: " + TypeNameOf(type));
  return *info;
}

// Fields missing from the JSON keep what `object` already held, and an unknown key is an error. A
// failure part way leaves the fields read before it changed.
void ReadStruct(const TypeInfo& info, void* object, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ThrowExpected("an object", j);
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* f = info.FindField(key);
    if (!f) throw FieldError(fmt::format("{} has no field '{}'", info.Name(), key));
    try {
      f->read(object, value, ctx);
    } catch (const FieldError& e) {
      // Each level puts its key in front, so an error in field `angle` of a record held in field
      // `lock` reads "lock: angle: ...".
      throw FieldError(fmt::format("{}: {}", key, e.what()));
    }
  }
}

Json WriteStruct(const TypeInfo& info, const void* object) {
  Json out = Json::object();
  for (const auto& f : info.Fields()) out[f.name] = f.write(object);
  return out;
}

void CloneStruct(const TypeInfo& info, const void* source, void* target, CloneContext& ctx) {
  for (const auto& f : info.Fields()) f.clone(source, target, ctx);
}

}  // namespace detail

void FieldCodec<glm::quat>::Read(const Json& j, glm::quat& out, ReadContext&) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) detail::ThrowExpected("Euler angles [x, y, z] or a quaternion [x, y, z, w]", j);
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) detail::ThrowExpected("a list of numbers", j);
    v[i] = detail::ReadFiniteNumber<float>(j[i]);
  }
  if (j.size() == 3) {
    out = EulerToQuat({v[0], v[1], v[2]});
    return;
  }
  // The data holds x, y, z, w but this constructor takes w first. [0, 0, 0, 2] becomes w = 2, and
  // dividing by its length 2 gives the identity rotation.
  const glm::quat q(v[3], v[0], v[1], v[2]);
  // A quaternion of length 0 (or one whose length overflows) has no direction.
  const float length = glm::length(q);
  // The negated test also catches NaN. Finite entries can still overflow: 1e30 squared is beyond
  // the float limit of about 3.4e38.
  if (!(length > 0.0f) || !std::isfinite(length)) throw FieldError("a quaternion [x, y, z, w] needs a finite length above 0, got " + j.dump());
  out = q / length;
}

// Writes the three-number form, so a rotation read from four numbers comes back as Euler angles.
Json FieldCodec<glm::quat>::Write(const glm::quat& v) {
  const glm::vec3 e = QuatToEuler(v);
  return Json::array({e.x, e.y, e.z});
}

}  // namespace engine
