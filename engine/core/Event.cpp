/*
 * Runs, reads, writes and clones the calls that scene data binds to an event. Reading stores
 * method names at once but defers finding the targets, so the list must keep its size and address
 * until the deferred steps have run. Invoking looks the method up by name on each call.
 */
#include "engine/core/Event.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::detail {

void InvokePersistent(const PersistentCall& call) {
  Component* target = call.target.Get();
  if (!target) return;
  if (!TypeRegistry::Instance().InvokeMethod(*target, call.method))
    Log::Error(fmt::format("{} on '{}' has no method '{}'", target->TypeName(), target->GetGameObject().Path(), call.method));
}

void ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, ReadContext& ctx) {
  if (!j.is_array()) ThrowExpected("a list of calls", j);
  out.clear();
  // Sized once before the loop: the deferred steps keep pointers to these elements, which a later
  // reallocation would leave dangling.
  out.resize(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& call = j[i];
    if (!call.is_object() || !call.contains("target") || !call.contains("method") || !call["target"].is_string() ||
        !call["method"].is_string() || call.size() != 2)
      throw FieldError(fmt::format("[{}]: expected {{\"target\": path, \"method\": name}}", i));
    const std::string path = call["target"].get<std::string>();
    const std::string method = call["method"].get<std::string>();
    out[i].method = method;
    PersistentCall* slot = &out[i];
    // Path and method are captured by value because the loop's strings are gone when this runs;
    // the context is held by reference and must outlive it.
    ctx.Defer([slot, &ctx, path, method, i] {
      auto [objectPath, typeName] = SplitComponentPath(path);
      GameObject& object = ctx.ResolveObject(objectPath);
      Component& c = FindComponentForRef(
          object, typeName,
          [&method](Component& candidate) { return candidate.GetTypeInfo() && candidate.GetTypeInfo()->FindMethod(method); },
          "with a method '" + method + "'", path);
      slot->target = c.AsRef();
      (void)i;
    });
  }
}

Json WritePersistentCalls(const std::vector<PersistentCall>& calls) {
  Json out = Json::array();
  for (const auto& c : calls) {
    Component* t = c.target.Get();
    out.push_back({{"target", t ? Json(PathOfComponent(*t)) : Json(nullptr)}, {"method", c.method}});
  }
  return out;
}

void ClonePersistentCalls(const std::vector<PersistentCall>& source, std::vector<PersistentCall>& target, CloneContext& ctx) {
  target.clear();
  for (const auto& c : source) {
    PersistentCall copy;
    copy.method = c.method;
    // A call whose target is gone is still copied, with an empty target, so the order and count of
    // calls match the source.
    if (Component* t = c.target.Get()) copy.target = ctx.MapComponent(t)->AsRef();
    target.push_back(std::move(copy));
  }
}

}  // namespace engine::detail
