#pragma once

#include <memory>
#include <string_view>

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
// itself.
class Component : public std::enable_shared_from_this<Component> {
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
  bool IsActiveAndEnabled() const;
  // True from the end of the frame in which it was destroyed; such a component is gone.
  bool IsDestroyPending() const { return destroyPending_; }

  // The registered type, or nullptr for an unregistered type.
  const TypeInfo* GetTypeInfo() const { return type_; }
  std::string_view TypeName() const;

  template <class T>
  T* GetComponent() const;

  template <class T = Component>
  Ref<T> AsRef() {
    return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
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
  friend class SceneLoader;

  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;  // OnEnable ran and no OnDisable since
  bool startQueued_ = false;
  bool destroyPending_ = false;
};

}  // namespace engine

// GameObject.h defines Component::GetComponent once GameObject is complete.
#include "engine/core/GameObject.h"
