#include "engine/tween/Owner.h"

namespace engine::tween {

Owner::Owner(Component& component)
    : life_(component.weak_from_this()), component_(&component), set_(true) {}

Owner::Owner(GameObject& object) : life_(object.weak_from_this()), object_(&object), set_(true) {}

Owner::Owner(Transform& transform) : Owner(transform.GetGameObject()) {}

World* Owner::GetWorld() const {
  if (!set_ || !IsAlive()) return nullptr;
  if (component_) return &component_->GetWorld();
  if (object_) return &object_->GetWorld();
  return nullptr;
}

Component* Owner::GetComponent() const {
  return set_ && component_ && IsAlive() ? const_cast<Component*>(component_) : nullptr;
}

}  // namespace engine::tween
