#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/Check.h"
#include "engine/core/Handle.h"

namespace engine {

class Component;
class GameObject;
class Transform;

template <class T>
class Ref;

namespace detail {

// Objects and transforms are named by the object's handle, everything else (components and
// the interfaces they implement) by the component's handle.
template <class T>
inline constexpr bool kNamesObject =
    std::is_same_v<std::remove_cv_t<T>, GameObject> || std::is_same_v<std::remove_cv_t<T>, Transform>;

// `Dependent` only delays the look at GameObject and Component until a Ref is used, by
// which time the caller has included their headers.
template <class T, class Object = GameObject>
T* ObjectTarget(void* target) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Transform>) {
    return &static_cast<Object*>(target)->GetTransform();
  } else {
    return static_cast<Object*>(target);
  }
}

template <class T, class Base = Component>
T* ComponentTarget(void* target) {
  Base* component = static_cast<Base*>(target);
  if constexpr (std::is_base_of_v<Base, T>) {
    return static_cast<T*>(component);
  } else {
    return dynamic_cast<T*>(component);  // an interface the component implements
  }
}

template <class T>
Ref<T> RefFromHandle(const Handle& handle);
template <class T>
const Handle& HandleOf(const Ref<T>& ref);

}  // namespace detail

// A live reference to an engine object, a transform or a component (or an interface a
// component implements). It never owns its target: it is an index into the world's tables
// and a generation, looked up again on every use. It compares empty once the target has
// been released (at the end of the frame in which Destroy was called) or its world is gone,
// and never reaches freed memory; calling through an empty reference throws EngineError.
// A Ref is a plain value: copying it is free, and one kept in a static outlives its world
// safely.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit, like a pointer
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Ref(const Ref<U>& other) : handle_(detail::HandleOf(other)) {  // NOLINT: implicit, like a pointer
    static_assert(detail::kNamesObject<U> == detail::kNamesObject<T>);
  }

  // The target, or nullptr when it is gone.
  T* Get() const {
    if constexpr (detail::kNamesObject<T>) {
      void* target = detail::ResolveObject(handle_);
      return target ? detail::ObjectTarget<T>(target) : nullptr;
    } else {
      void* target = detail::ResolveComponent(handle_);
      return target ? detail::ComponentTarget<T>(target) : nullptr;
    }
  }
  // Whether the target still exists (needs no complete T).
  bool IsAlive() const {
    if constexpr (detail::kNamesObject<T>) {
      return detail::ResolveObject(handle_) != nullptr;
    } else {
      return detail::ResolveComponent(handle_) != nullptr;
    }
  }
  explicit operator bool() const { return IsAlive(); }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  void Reset() { handle_ = {}; }

  // Two references are equal when they reach the same target, or both reach nothing.
  friend bool operator==(const Ref& a, const Ref& b) {
    const bool alive = a.IsAlive();
    return alive == b.IsAlive() && (!alive || a.handle_ == b.handle_);
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsAlive(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  template <class U>
  friend Ref<U> detail::RefFromHandle(const detail::Handle& handle);
  template <class U>
  friend const detail::Handle& detail::HandleOf(const Ref<U>& ref);

  T& Checked() const {
    T* p = Get();
    ENGINE_CHECK(p != nullptr, "call through an empty or destroyed reference");
    return *p;
  }

  detail::Handle handle_;
};

namespace detail {
template <class T>
Ref<T> RefFromHandle(const Handle& handle) {
  Ref<T> ref;
  ref.handle_ = handle;
  return ref;
}
template <class T>
const Handle& HandleOf(const Ref<T>& ref) {
  return ref.handle_;
}
}  // namespace detail

// A reference to `ref`'s target viewed as U (an interface or a derived class), empty when
// the target is gone or is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
  static_assert(detail::kNamesObject<U> == detail::kNamesObject<T>, "objects and components do not cast into each other");
  T* target = ref.Get();
  if (!target || !dynamic_cast<U*>(target)) return {};
  return detail::RefFromHandle<U>(detail::HandleOf(ref));
}

}  // namespace engine
