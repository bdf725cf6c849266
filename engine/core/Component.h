#pragma once

#include <concepts>
#include <string_view>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class TypeInfo;
class World;

// Base of every component. The engine calls the hooks at fixed moments of the lifecycle
// (see World.h for the order); game code overrides the ones it needs and never calls them
// itself. Components are created by their object (AddComponent) or a scene file and owned
// by the world, which frees them at the end of the frame in which they are destroyed.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Trigger volumes: raised on the components of the trigger's object (and of the other
  // collider's object) after the frame's movement.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  // The app went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}

  GameObject& GetGameObject() const { return *owner_; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  bool IsEnabled() const { return enabled_; }
  // Enabling on an active object runs OnEnable (and Start before the next update);
  // disabling runs OnDisable. Routines keep running while only the component is disabled.
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const { return activeAndEnabled_; }
  // True from the end of the frame in which it was destroyed; such a component is gone.
  bool IsDestroyPending() const { return destroyPending_; }

  // The registered type, or nullptr for an unregistered type.
  const TypeInfo* GetTypeInfo() const { return type_; }
  std::string_view TypeName() const;

  template <class T>
  T* GetComponent() const;

  // A live reference to this component as a T (empty when it is not a T).
  template <class T = Component>
  Ref<T> AsRef() const {
    if constexpr (!std::is_base_of_v<T, Component>)
      if (!dynamic_cast<const T*>(this)) return {};
    return detail::RefFromHandle<T>(handle_);
  }

  // Starts a routine owned by this component. Its first step runs inside this call. The
  // routine stops for good when this component's object is deactivated or destroyed.
  // Starting a routine on an inactive object logs an error and does nothing.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class World;
  friend class GameObject;

  // Keeps activeAndEnabled_ in step with the flags it is made of.
  void RefreshActive();

  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  detail::Handle handle_;
  bool enabled_ = true;
  bool activeAndEnabled_ = false;  // cached: enabled_, the owner active, not destroyed
  bool hasUpdate_ = true;          // the type overrides Update (see detail::OverridesUpdate)
  bool hasLateUpdate_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;  // OnEnable ran and no OnDisable since
  bool startQueued_ = false;
  bool destroyPending_ = false;
};

// Wraps `fn` so that it runs only while `owner` exists: for callbacks that may fire after
// the component is gone (a tween's completion, a scene operation's, an ad's), in place of
// capturing a reference to the component and testing it by hand:
//   tween.OnComplete(WhileAlive(*this, [this] { isTwining = false; }));
template <class F>
auto WhileAlive(const Component& owner, F fn) {
  return [owner = owner.AsRef(), fn = std::move(fn)](auto&&... args) mutable {
    if (owner) fn(std::forward<decltype(args)>(args)...);
  };
}

namespace detail {
// Whether T (or a base between it and Component) overrides Update / LateUpdate. Only
// components that do are dispatched every frame. A type whose hook cannot be named from
// here (declared private, or overloaded) counts as overriding it.
template <class T>
constexpr bool OverridesUpdate() {
  return !requires { { &T::Update } -> std::same_as<void (Component::*)()>; };
}
template <class T>
constexpr bool OverridesLateUpdate() {
  return !requires { { &T::LateUpdate } -> std::same_as<void (Component::*)()>; };
}
}  // namespace detail

}  // namespace engine

// GameObject.h defines Component::GetComponent once GameObject is complete.
#include "engine/core/GameObject.h"
