#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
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
struct WaitUntil {
  std::function<bool()> predicate;  // tested once per frame
};
struct NextFrame {};

namespace detail {
struct RoutineWait {
  enum class Kind { NextFrame, GameSeconds, RealSeconds, Until };
  Kind kind = Kind::NextFrame;
  double seconds = 0.0;
  std::function<bool()> predicate;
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
      wait = {detail::RoutineWait::Kind::GameSeconds, w.seconds, {}};
      return {};
    }
    std::suspend_always await_transform(WaitForSecondsRealtime w) {
      wait = {detail::RoutineWait::Kind::RealSeconds, w.seconds, {}};
      return {};
    }
    std::suspend_always await_transform(WaitUntil w) {
      wait = {detail::RoutineWait::Kind::Until, 0.0, std::move(w.predicate)};
      return {};
    }
    std::suspend_always await_transform(NextFrame) {
      wait = {detail::RoutineWait::Kind::NextFrame, 0.0, {}};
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
