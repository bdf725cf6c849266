#pragma once

#include <memory>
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
  std::weak_ptr<const void> life_;
  const GameObject* object_ = nullptr;
  const Component* component_ = nullptr;
  bool set_ = false;
};

template <class T>
Owner::Owner(const Ref<T>& ref) : set_(true) {
  T* target = ref.Get();
  if (!target) return;  // an empty life_ reads as gone
  life_ = ref.Weak();
  if constexpr (std::is_base_of_v<Component, T>) {
    component_ = target;
  } else if constexpr (std::is_same_v<T, GameObject>) {
    object_ = target;
  } else if constexpr (std::is_same_v<T, Transform>) {
    object_ = &target->GetGameObject();
  } else {
    component_ = dynamic_cast<const Component*>(target);  // an interface of a component
  }
}

// Inline: every tween asks it every frame.
inline bool Owner::IsAlive() const {
  if (!set_) return true;
  if (life_.expired()) return false;
  if (component_ && component_->IsDestroyPending()) return false;
  if (object_ && object_->IsDestroyPending()) return false;
  return true;
}

}  // namespace engine::tween
