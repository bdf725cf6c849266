#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A call bound in scene data: a public parameterless method of a component, by name.
struct PersistentCall {
  Ref<Component> target;
  std::string method;
};

namespace detail {
void InvokePersistent(const PersistentCall& call);
}

using ListenerId = std::size_t;

// An event with listeners added at run time and calls bound in scene data. Invoke runs
// the bound calls first (skipping targets that are gone), then the run-time listeners in
// the order added. A clone copies the bound calls (remapped into the clone) but not the
// run-time listeners.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId AddListener(Listener listener) {
    const ListenerId id = ++lastId_;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Slot& s) { return s.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }
  bool HasListeners() const { return !listeners_.empty() || !persistentCalls.empty(); }

  void Invoke(Args... args) {
    const std::vector<PersistentCall> bound = persistentCalls;
    for (const PersistentCall& call : bound) detail::InvokePersistent(call);
    const std::vector<Slot> snapshot = listeners_;
    for (const Slot& slot : snapshot) slot.listener(args...);
  }

  std::vector<PersistentCall> persistentCalls;

 private:
  struct Slot {
    ListenerId id;
    Listener listener;
  };
  std::vector<Slot> listeners_;
  ListenerId lastId_ = 0;
};

namespace detail {
void ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, ReadContext& ctx);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls);
void ClonePersistentCalls(const std::vector<PersistentCall>& source, std::vector<PersistentCall>& target, CloneContext& ctx);
}  // namespace detail

// In scene data an event is a list of bound calls:
//   [{"target": "Canvas/Panel:ObjectivePanel", "method": "BackButton"}]
template <class... Args>
struct FieldCodec<Event<Args...>> {
  static std::string_view Kind() { return "event"; }
  static void Read(const Json& j, Event<Args...>& out, ReadContext& ctx) { detail::ReadPersistentCalls(j, out.persistentCalls, ctx); }
  static Json Write(const Event<Args...>& v) { return detail::WritePersistentCalls(v.persistentCalls); }
  static void Clone(const Event<Args...>& source, Event<Args...>& target, CloneContext& ctx) {
    detail::ClonePersistentCalls(source.persistentCalls, target.persistentCalls, ctx);
  }
};

}  // namespace engine
