/*
 * Builds an owner from a component, an object or a transform's object, and finds its world or
 * component while it lives.
 */
#include "engine/tween/Owner.h"

namespace engine::tween {

Owner::Owner(Component& component) : component_(component.AsRef()), set_(true), isComponent_(true) {}

Owner::Owner(GameObject& object) : object_(object.AsRef()), set_(true) {}

Owner::Owner(Transform& transform) : Owner(transform.GetGameObject()) {}

World* Owner::GetWorld() const {
  // IsAlive() is also true without an owner, so set_ needs its own test.
  if (!set_ || !IsAlive()) return nullptr;
  if (const Component* c = component_.Get()) return &c->GetWorld();
  if (const GameObject* o = object_.Get()) return &o->GetWorld();
  return nullptr;
}

Component* Owner::GetComponent() const { return set_ && IsAlive() ? component_.Get() : nullptr; }

}  // namespace engine::tween
