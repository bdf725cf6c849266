#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::services::max {

// A subscription to an SDK event: the handler stays connected while this object lives
// (or until Reset). Moving it moves the connection. It may outlive the event.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  ~Subscription() { Reset(); }
  Subscription(Subscription&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      disconnect_ = std::exchange(other.disconnect_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  bool IsConnected() const { return static_cast<bool>(disconnect_); }
  void Reset() {
    if (auto d = std::exchange(disconnect_, nullptr)) d();
  }

 private:
  std::function<void()> disconnect_;
};

// An event the SDK raises on the main thread. Handlers run in the order they subscribed;
// a handler disconnected while the event runs (its owner destroyed by an earlier handler)
// is not called any more.
template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  SdkEvent() : slots_(std::make_shared<Slots>()) {}
  SdkEvent(const SdkEvent&) = delete;
  SdkEvent& operator=(const SdkEvent&) = delete;

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    const std::uint64_t id = ++slots_->lastId;
    slots_->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
    std::weak_ptr<Slots> weak = slots_;
    return Subscription([weak, id] {
      if (auto slots = weak.lock())
        std::erase_if(slots->entries, [id](const Entry& e) { return e.id == id; });
    });
  }

  std::size_t HandlerCount() const { return slots_->entries.size(); }

  void Raise(const Args&... args) const {
    const std::vector<Entry> snapshot = slots_->entries;
    for (const Entry& entry : snapshot) {
      const bool connected =
          std::any_of(slots_->entries.begin(), slots_->entries.end(), [&](const Entry& e) { return e.id == entry.id; });
      if (connected) (*entry.handler)(args...);
    }
  }

 private:
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<Handler> handler;
  };
  struct Slots {
    std::vector<Entry> entries;
    std::uint64_t lastId = 0;
  };
  std::shared_ptr<Slots> slots_;
};

}  // namespace engine::services::max
