#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/World.h"

namespace engine::services {

enum class TaskStatus { Running, Completed, Faulted, Canceled };

template <class T>
class TaskSource;

// The result of an asynchronous service call, finished later by the service (from any
// thread) as completed with a value, faulted with an error text, or canceled.
// Continuations run on the main thread of the world the task belongs to, through
// World::Post: never inside the call that attaches them, never on the finishing thread.
// A task belongs to one world and must not be used after that world is gone.
template <class T>
class Task {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  Task() = default;

  bool IsValid() const { return state_ != nullptr; }
  TaskStatus Status() const {
    ENGINE_CHECK(state_, "an empty task");
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  // Finished in any way.
  bool IsCompleted() const { return Status() != TaskStatus::Running; }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

  // The value of a successfully completed task; anything else is a checked error.
  const Value& Result() const {
    ENGINE_CHECK(IsCompletedSuccessfully(), "the result of a task that did not complete successfully");
    return state_->value;
  }
  // The error text of a faulted task (empty otherwise).
  std::string Error() const {
    ENGINE_CHECK(state_, "an empty task");
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }

  // Runs `continuation(task)` on the main thread once this task has finished, whatever
  // its outcome (at the start of the frame after it finished). Returns the
  // continuation's own task: completed once it ran, faulted when it threw (the exception
  // is also logged as an error).
  Task<void> ContinueWithOnMainThread(std::function<void(const Task<T>&)> continuation) const;

 private:
  friend class TaskSource<T>;
  struct State {
    explicit State(World& w) : world(&w) {}
    World* world;
    mutable std::mutex mutex;
    TaskStatus status = TaskStatus::Running;
    Value value{};
    std::string error;
    std::vector<std::function<void()>> whenDone;
  };
  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
};

// The service's side of a task: finishes it once. Safe to call from any thread.
template <class T>
class TaskSource {
 public:
  using Value = typename Task<T>::Value;

  explicit TaskSource(World& world) : state_(std::make_shared<typename Task<T>::State>(world)) {}

  Task<T> GetTask() const { return Task<T>(state_); }

  // Each returns false (and changes nothing) when the task had already finished.
  bool SetResult(Value value = {}) { return Finish(TaskStatus::Completed, std::move(value), {}); }
  bool SetError(std::string error) { return Finish(TaskStatus::Faulted, {}, std::move(error)); }
  bool SetCanceled() { return Finish(TaskStatus::Canceled, {}, {}); }

 private:
  bool Finish(TaskStatus status, Value value, std::string error) {
    std::vector<std::function<void()>> whenDone;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status != TaskStatus::Running) return false;
      state_->status = status;
      state_->value = std::move(value);
      state_->error = std::move(error);
      whenDone.swap(state_->whenDone);
    }
    for (auto& f : whenDone) f();
    return true;
  }

  std::shared_ptr<typename Task<T>::State> state_;
};

template <class T>
Task<void> Task<T>::ContinueWithOnMainThread(std::function<void(const Task<T>&)> continuation) const {
  ENGINE_CHECK(state_, "an empty task");
  World& world = *state_->world;
  TaskSource<void> next(world);
  // The waiting list holds the state weakly, so a task that never finishes leaks nothing;
  // whoever finishes it holds it.
  auto post = [&world, weak = std::weak_ptr<State>(state_), next, continuation = std::move(continuation)]() mutable {
    std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    world.Post([&world, self = Task<T>(std::move(state)), next, continuation = std::move(continuation)]() mutable {
      try {
        continuation(self);
        next.SetResult();
      } catch (const std::exception& e) {
        world.ReportException(nullptr, "task continuation", e.what());
        next.SetError(e.what());
      } catch (...) {
        world.ReportException(nullptr, "task continuation", "unknown exception");
        next.SetError("unknown exception");
      }
    });
  };
  bool finished = false;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->status == TaskStatus::Running) {
      state_->whenDone.push_back(std::move(post));
    } else {
      finished = true;
    }
  }
  if (finished) post();
  return next.GetTask();
}

}  // namespace engine::services
