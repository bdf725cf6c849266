#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Check.h"

namespace engine {

// A live reference to an engine object, component or transform. It never owns its target
// and compares empty once the target has been destroyed (at the end of the frame in which
// Destroy was called). Calling through an empty reference throws EngineError.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit, like a pointer
  Ref(const std::shared_ptr<T>& target) : ptr_(target), raw_(target.get()) {}  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.Weak()), raw_(other.Weak().expired() ? nullptr : other.Get()) {}  // NOLINT

  // The target, or nullptr when it is gone.
  T* Get() const { return ptr_.expired() ? nullptr : raw_; }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  std::shared_ptr<T> Lock() const { return ptr_.lock(); }
  const std::weak_ptr<T>& Weak() const { return ptr_; }
  void Reset() {
    ptr_.reset();
    raw_ = nullptr;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T& Checked() const {
    T* p = Get();
    ENGINE_CHECK(p != nullptr, "call through an empty or destroyed reference");
    return *p;
  }

  std::weak_ptr<T> ptr_;
  T* raw_ = nullptr;
};

// A reference to `target` viewed as U (an interface or a derived class), empty when the
// target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
  std::shared_ptr<T> strong = ref.Lock();
  if (!strong) return {};
  U* cast = dynamic_cast<U*>(strong.get());
  if (!cast) return {};
  return Ref<U>(std::shared_ptr<U>(strong, cast));
}

}  // namespace engine
