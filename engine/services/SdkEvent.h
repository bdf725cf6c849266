#pragma once

// Events the ad and consent SDK stand-ins raise to the game: a list of handlers run in the
// order they were added, on the main thread. Used by the second ad SDK's public events and
// by every ad and banner view of the first one.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace engine::services {

// An event the SDK raises on the main thread. Handlers run in the order they were added;
// one added while the event runs waits for the next raise, and one disconnected while it
// runs (its owner destroyed by an earlier handler) is not called any more.
template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  SdkEvent() : slots_(std::make_shared<Slots>()) {}
  SdkEvent(const SdkEvent&) = delete;
  SdkEvent& operator=(const SdkEvent&) = delete;

  // Connected until the connection goes (it may outlive the event).
  [[nodiscard]] Connection Subscribe(Handler handler) {
    const ListenerId id = Add(std::move(handler));
    return Connection(slots_, id);
  }
  // Connected for as long as the event lives (the handlers of one ad, which go with it).
  void Listen(Handler handler) { Add(std::move(handler)); }

  std::size_t HandlerCount() const { return slots_->entries.size(); }

  void Raise(const Args&... args) const {
    ForEachHandler([&](const Handler& handler) { handler(args...); });
  }

  // Raise with the call of each handler left to `call(handler)`, so that a caller can keep
  // one handler's failure from the others.
  template <class Call>
  void ForEachHandler(Call&& call) const {
    const std::vector<Entry> snapshot = slots_->entries;
    for (const Entry& entry : snapshot) {
      const bool connected =
          std::any_of(slots_->entries.begin(), slots_->entries.end(), [&](const Entry& e) { return e.id == entry.id; });
      if (connected) call(*entry.handler);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<Handler> handler;
  };
  struct Slots final : engine::detail::ListenerTable {
    std::vector<Entry> entries;
    ListenerId lastId = 0;
    void Remove(ListenerId id) override {
      std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    }
  };

  ListenerId Add(Handler handler) {
    const ListenerId id = ++slots_->lastId;
    slots_->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }

  std::shared_ptr<Slots> slots_;
};

}  // namespace engine::services
