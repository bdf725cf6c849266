#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

// What a routine may wait for (`co_await` one of these inside a routine).
struct WaitForSeconds {
  double seconds;  // game time: never finishes while the time scale is 0
};
struct WaitForSecondsRealtime {
  double seconds;  // real time, whatever the time scale
};
// Waits until a condition holds; the condition is tested once per frame.
//
// The condition must be trivially copyable: a lambda capturing `this`, references or
// plain values, never anything that owns memory (a Ref, a shared_ptr, a string). g++ 12
// destroys the temporaries of a co_await operand twice, so the wait itself never owns
// anything and is copied into the routine as raw bytes. A routine's parameters and locals
// live as long as it waits, so capture them by reference.
class WaitUntil {
 public:
  template <class F>
  WaitUntil(F condition) {  // NOLINT: implicit, so `WaitUntil{[&] {...}}` reads naturally
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "capture only this, references or plain values in a WaitUntil condition");
    static_assert(sizeof(F) <= kCapacity && alignof(F) <= alignof(std::max_align_t), "the WaitUntil condition captures too much");
    std::memcpy(storage_, &condition, sizeof(F));
    // Copying the bytes of a trivially copyable object into the buffer creates it there.
    test_ = [](const void* storage) -> bool { return static_cast<bool>((*std::launder(static_cast<const F*>(storage)))()); };
  }
  bool operator()() const { return test_(storage_); }

 private:
  static constexpr std::size_t kCapacity = 64;
  alignas(std::max_align_t) unsigned char storage_[kCapacity];
  bool (*test_)(const void*);
};
struct NextFrame {};

namespace detail {
struct RoutineWait {
  enum class Kind { NextFrame, GameSeconds, RealSeconds, Until };
  Kind kind = Kind::NextFrame;
  double seconds = 0.0;
  std::optional<WaitUntil> predicate;
};
}  // namespace detail

// A routine: a C++20 coroutine that waits across frames. Write it as a member function
// returning Routine and start it with Component::StartRoutine. Waiting on anything other
// than the types above does not compile.
class Routine {
 public:
  struct promise_type {
    detail::RoutineWait wait;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w) {
      wait = {detail::RoutineWait::Kind::GameSeconds, w.seconds, std::nullopt};
      return {};
    }
    std::suspend_always await_transform(WaitForSecondsRealtime w) {
      wait = {detail::RoutineWait::Kind::RealSeconds, w.seconds, std::nullopt};
      return {};
    }
    std::suspend_always await_transform(const WaitUntil& w) {
      wait = {detail::RoutineWait::Kind::Until, 0.0, w};
      return {};
    }
    std::suspend_always await_transform(NextFrame) {
      wait = {detail::RoutineWait::Kind::NextFrame, 0.0, std::nullopt};
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace engine
