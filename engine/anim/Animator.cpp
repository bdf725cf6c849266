/*
 * Keeps parameter values in a map keyed by the hash of the name, so the name and id forms of a
 * call reach the same entry. Both forms end in Resolve, which fills the map from the declared list
 * on first use. It hands back the entry to read or write, or nullptr on a kind mismatch, which
 * setters ignore and getters report as false.
 */
#include "engine/anim/Animator.h"

#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::string_view KindName(AnimatorParameterKind kind) {
  return kind == AnimatorParameterKind::Bool ? "bool" : "trigger";
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    // The cast matters for bytes of 0x80 and up: a signed char would sign-extend and disturb the
    // upper 24 bits too.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  int out;
  // Copies the bit pattern, so hashes above INT_MAX come out negative: the empty name gives
  // 2166136261, returned as -2128831035.
  std::memcpy(&out, &hash, sizeof out);
  return out;
}

void Animator::EnsureDeclared() {
  if (declared_) return;
  declared_ = true;
  // A later entry overwrites an earlier one with the same id, so the last duplicate decides kind
  // and value. Edits to `parameters` after this pass are not picked up.
  for (const AnimatorParameter& p : parameters) {
    const int id = StringToHash(p.name);
    namesSeen_[id] = p.name;
    Param& param = params_[id];
    param.name = p.name;
    param.kind = p.kind;
    param.value = p.kind == AnimatorParameterKind::Bool && p.defaultBool;
  }
}

void Animator::WarnOnce(const std::string& name, const std::string& text) {
  if (warned_.insert(name).second) Log::Warning(text);
}

Animator::Param* Animator::Resolve(int id, std::string_view name, AnimatorParameterKind kind) {
  EnsureDeclared();
  auto it = params_.find(id);
  if (it == params_.end()) {
    const std::string shown(name);
    WarnOnce(shown, fmt::format("Animator on '{}': parameter '{}' does not exist", GetGameObject().Path(), shown));
    // The new entry starts at false, and later calls find it without a warning. Pointers to
    // entries survive later insertions because std::map does not move its nodes.
    Param& added = params_[id];
    added.name = shown;
    added.kind = kind;
    return &added;
  }
  if (it->second.kind != kind) {
    WarnOnce(it->second.name, fmt::format("Animator on '{}': parameter '{}' is a {}, not a {}", GetGameObject().Path(),
                                          it->second.name, KindName(it->second.kind), KindName(kind)));
    return nullptr;
  }
  return &it->second;
}

Animator::Param* Animator::ResolveId(int id, AnimatorParameterKind kind) {
  // Must run before the lookup below, since it fills in the declared names.
  EnsureDeclared();
  auto seen = namesSeen_.find(id);
  // With no known name, id 42 becomes "#42". The added entry keeps that text as its name, so
  // SetTrigger records "#42" in fired_ even after the real name is used.
  return Resolve(id, seen != namesSeen_.end() ? seen->second : fmt::format("#{}", id), kind);
}

void Animator::SetBool(std::string_view name, bool value) {
  const int id = StringToHash(name);
  namesSeen_.emplace(id, std::string(name));
  if (Param* p = Resolve(id, name, AnimatorParameterKind::Bool)) p->value = value;
}

void Animator::SetBool(int id, bool value) {
  if (Param* p = ResolveId(id, AnimatorParameterKind::Bool)) p->value = value;
}

bool Animator::GetBool(std::string_view name) {
  const int id = StringToHash(name);
  namesSeen_.emplace(id, std::string(name));
  const Param* p = Resolve(id, name, AnimatorParameterKind::Bool);
  return p && p->value;
}

bool Animator::GetBool(int id) {
  const Param* p = ResolveId(id, AnimatorParameterKind::Bool);
  return p && p->value;
}

void Animator::SetTrigger(std::string_view name) {
  const int id = StringToHash(name);
  namesSeen_.emplace(id, std::string(name));
  if (Param* p = Resolve(id, name, AnimatorParameterKind::Trigger)) {
    p->value = true;
    // Appends even when the trigger is already set: two calls without a reset give two entries.
    // ResetTrigger leaves this list alone.
    fired_.push_back(p->name);
  }
}

void Animator::SetTrigger(int id) {
  if (Param* p = ResolveId(id, AnimatorParameterKind::Trigger)) {
    p->value = true;
    fired_.push_back(p->name);
  }
}

void Animator::ResetTrigger(std::string_view name) {
  const int id = StringToHash(name);
  namesSeen_.emplace(id, std::string(name));
  if (Param* p = Resolve(id, name, AnimatorParameterKind::Trigger)) p->value = false;
}

void Animator::ResetTrigger(int id) {
  if (Param* p = ResolveId(id, AnimatorParameterKind::Trigger)) p->value = false;
}

bool Animator::IsTriggerSet(std::string_view name) {
  const int id = StringToHash(name);
  namesSeen_.emplace(id, std::string(name));
  const Param* p = Resolve(id, name, AnimatorParameterKind::Trigger);
  return p && p->value;
}

bool Animator::IsTriggerSet(int id) {
  const Param* p = ResolveId(id, AnimatorParameterKind::Trigger);
  return p && p->value;
}

ENGINE_REGISTER_ENUM(AnimatorParameterKind, "AnimatorParameterKind",
                     {{"Bool", AnimatorParameterKind::Bool}, {"Trigger", AnimatorParameterKind::Trigger}});

ENGINE_REGISTER_STRUCT(AnimatorParameter, "AnimatorParameter") { ENGINE_FIELDS(name, kind, defaultBool); }

ENGINE_REGISTER_COMPONENT(Animator, "Animator") {
  ENGINE_FIELDS(parameters);
  t.Method("ClearFired", &Animator::ClearFired);
}

}  // namespace engine
