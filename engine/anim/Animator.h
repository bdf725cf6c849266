#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

enum class AnimatorParameterKind { Bool, Trigger };

// A parameter declared in scene data:
//   {"name": "Walk", "kind": "Bool", "defaultBool": false}
struct AnimatorParameter {
  std::string name;
  AnimatorParameterKind kind = AnimatorParameterKind::Bool;
  bool defaultBool = false;
};

}  // namespace engine

ENGINE_REFLECTED_STRUCT(engine::AnimatorParameter)

namespace engine {

// An animation controller's parameters: bools and triggers, addressed by name or by the
// id StringToHash(name). Nothing is played; what the parameters would play is scene data.
// The controller records what was set, so that callers and tests can read the bools and
// the triggers fired, in order.
//
// Parameters come from the `parameters` field, read on first use. Using a name that was
// not declared logs a warning (once per name) and still records it, as a parameter of the
// kind the call implies. Using a declared name with the other kind's call (SetTrigger on a
// bool) logs a warning once and changes nothing. An id that no name used so far hashes to
// is treated like an undeclared name, shown as "#<id>".
//
// A trigger stays set until ResetTrigger: no state machine consumes it.
class Animator : public Component {
 public:
  // 32-bit FNV-1a of the name's bytes, as a signed int: stable across runs and platforms.
  static int StringToHash(std::string_view name);

  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  // False for a parameter never declared nor set (with a warning).
  bool GetBool(std::string_view name);
  bool GetBool(int id);

  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  bool IsTriggerSet(std::string_view name);
  bool IsTriggerSet(int id);

  // Every SetTrigger so far (since ClearFired), by parameter name, in call order.
  const std::vector<std::string>& FiredTriggers() const { return fired_; }
  void ClearFired() { fired_.clear(); }

  // Declared in scene data.
  std::vector<AnimatorParameter> parameters;

 private:
  struct Param {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Bool;
    bool value = false;  // the bool, or whether the trigger is set
  };

  void EnsureDeclared();
  // The parameter for a call of `kind`, or nullptr when the name is declared with the other
  // kind; an unknown one is added (warning once).
  Param* Resolve(int id, std::string_view name, AnimatorParameterKind kind);
  Param* ResolveId(int id, AnimatorParameterKind kind);
  void WarnOnce(const std::string& name, const std::string& text);

  bool declared_ = false;
  std::map<int, Param> params_;
  std::map<int, std::string> namesSeen_;  // names of ids used by name, also undeclared ones
  std::set<std::string> warned_;
  std::vector<std::string> fired_;
};

}  // namespace engine
