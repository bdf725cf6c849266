#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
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

namespace detail {
// The run-time listeners of an event, shared with its connections so that a connection may
// outlive the event.
class ListenerTable {
 public:
  virtual ~ListenerTable() = default;
  virtual void Remove(ListenerId id) = 0;
};
}  // namespace detail

// A subscription to an event that ends when the connection is destroyed or disconnected.
// It may outlive the event; it then does nothing. Move-only.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::ListenerTable> table, ListenerId id) : table_(std::move(table)), id_(id) {}
  Connection(Connection&& other) noexcept : table_(std::move(other.table_)), id_(std::exchange(other.id_, 0)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      table_ = std::move(other.table_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (auto table = table_.lock()) table->Remove(id_);
    table_.reset();
    id_ = 0;
  }
  bool IsConnected() const { return id_ != 0 && !table_.expired(); }

 private:
  std::weak_ptr<detail::ListenerTable> table_;
  ListenerId id_ = 0;
};

// An event with listeners added at run time and calls bound in scene data. Invoke runs
// the bound calls first (skipping targets that are gone), then the run-time listeners in
// the order added; a listener removed while the event runs is not called.
//
// A listener lives as long as the event, or as long as an owner given with it: a listener
// owned by a component is dropped, uncalled, once that component is destroyed, so it may
// use its owner freely. Connect ties a listener to the returned Connection instead.
// A copy of an event (a clone) copies the bound calls (remapped into the clone) but not the
// run-time listeners.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  Event(const Event& other) : persistentCalls(other.persistentCalls) {}
  Event& operator=(const Event& other) {
    persistentCalls = other.persistentCalls;
    return *this;
  }

  ListenerId AddListener(Listener listener) { return Entries().Add({}, false, std::move(listener)); }
  ListenerId AddListener(const Component& owner, Listener listener) { return Entries().Add(owner.AsRef(), true, std::move(listener)); }
  // The listener lives as long as the returned connection.
  [[nodiscard]] Connection Connect(Listener listener) {
    const ListenerId id = AddListener(std::move(listener));
    return Connection(table_, id);
  }
  void RemoveListener(ListenerId id) {
    if (table_) table_->Remove(id);
  }
  void RemoveAllListeners() {
    if (table_) table_->slots.clear();
  }
  // Listeners whose owner (if any) is still there.
  std::size_t ListenerCount() const {
    if (!table_) return 0;
    return static_cast<std::size_t>(std::count_if(table_->slots.begin(), table_->slots.end(), [](const Slot& s) { return s.Live(); }));
  }
  bool HasListeners() const { return ListenerCount() > 0 || !persistentCalls.empty(); }

  void Invoke(Args... args) {
    const std::vector<PersistentCall> bound = persistentCalls;
    for (const PersistentCall& call : bound) detail::InvokePersistent(call);
    if (!table_) return;
    // Kept alive here: a listener may destroy what holds the event.
    const std::shared_ptr<Listeners> table = table_;
    std::erase_if(table->slots, [](const Slot& s) { return !s.Live(); });
    const std::vector<Slot> snapshot = table->slots;
    for (const Slot& slot : snapshot)
      if (slot.Live() && table->Has(slot.id)) slot.listener(args...);
  }

  std::vector<PersistentCall> persistentCalls;

 private:
  struct Slot {
    ListenerId id;
    Ref<Component> owner;
    bool owned;
    Listener listener;
    bool Live() const { return !owned || owner; }
  };
  struct Listeners final : detail::ListenerTable {
    std::vector<Slot> slots;
    ListenerId lastId = 0;
    ListenerId Add(Ref<Component> owner, bool owned, Listener listener) {
      const ListenerId id = ++lastId;
      slots.push_back({id, std::move(owner), owned, std::move(listener)});
      return id;
    }
    void Remove(ListenerId id) override {
      std::erase_if(slots, [id](const Slot& s) { return s.id == id; });
    }
    bool Has(ListenerId id) const {
      return std::any_of(slots.begin(), slots.end(), [id](const Slot& s) { return s.id == id; });
    }
  };
  Listeners& Entries() {
    if (!table_) table_ = std::make_shared<Listeners>();
    return *table_;
  }
  std::shared_ptr<Listeners> table_;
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
