#pragma once

#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class World;
}

namespace engine::tween {

// What a tween, sequence or delayed call lives for. Once the owner is destroyed the work
// stops silently: no further values, no callback, no log line. A default Owner is no owner
// at all: the work lives as long as its world. An owner made from an empty Ref counts as
// already gone. Deactivating the owner's object does not stop anything.
class Owner {
 public:
  Owner() = default;
  Owner(Component& component);  // NOLINT: implicit, so that calls read DelayedCall(*this, ...)
  Owner(GameObject& object);    // NOLINT
  Owner(Transform& transform);  // NOLINT: the transform's object
  template <class T>
  Owner(const Ref<T>& ref);  // NOLINT

  bool IsSet() const { return set_; }
  // True without an owner; otherwise while the owner exists and is not being destroyed.
  bool IsAlive() const;
  // The owner's world, or nullptr without a live owner.
  World* GetWorld() const;
  // The owning component while it is alive, or nullptr (also for object owners).
  Component* GetComponent() const;

 private:
  Ref<Component> component_;
  Ref<GameObject> object_;
  bool set_ = false;
  bool isComponent_ = false;  // which of the two names the owner
};

template <class T>
Owner::Owner(const Ref<T>& ref) : set_(true) {
  T* target = ref.Get();
  if (!target) return;  // no live reference: the owner counts as gone
  if constexpr (std::is_same_v<T, GameObject>) {
    object_ = ref;
  } else if constexpr (std::is_same_v<T, Transform>) {
    object_ = target->GetGameObject().AsRef();
  } else if constexpr (std::is_base_of_v<Component, T>) {
    component_ = ref;
    isComponent_ = true;
  } else if (const Component* c = dynamic_cast<const Component*>(target)) {
    component_ = c->AsRef();  // an interface of a component
    isComponent_ = true;
  }
}

// Inline: every tween asks it every frame.
inline bool Owner::IsAlive() const {
  if (!set_) return true;
  if (isComponent_) {
    const Component* c = component_.Get();
    return c && !c->IsDestroyPending();
  }
  const GameObject* o = object_.Get();
  return o && !o->IsDestroyPending();
}

}  // namespace engine::tween
