/*
 * Passes changes to the scene, such as activating an object or attaching and enabling a component,
 * on to the World, and answers simple queries itself. The templated AddComponent reaches the world
 * through Attach, the by-name one through a type registry lookup. A component finds its world and
 * transform through its owner, so it needs an owner before those calls.
 */
#include "engine/core/GameObject.h"

#include <fmt/format.h>

#include "engine/core/Check.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this, world.transformChanges_) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  ENGINE_CHECK(layer >= 0 && layer <= 31, fmt::format("layer {} of '{}' is outside 0 to 31", layer, name_));
  layer_ = layer;
}

void GameObject::SetActive(bool active) { world_.SetActive(*this, active); }

void GameObject::Attach(std::unique_ptr<Component> component, bool hasUpdate, bool hasLateUpdate) {
  world_.AttachComponent(*this, std::move(component), nullptr, hasUpdate, hasLateUpdate, true);
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
  if (!info || !info->IsComponent()) return nullptr;
  return &world_.AttachRegistered(*this, *info, true);
}

// Walks up from the object and puts each parent in front: "Child", then "Root/Child".
std::string GameObject::Path() const {
  std::string path = name_;
  for (const Transform* t = transform_.GetParent(); t; t = t->GetParent()) path = t->GetGameObject().GetName() + "/" + path;
  return path;
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
World& Component::GetWorld() const { return owner_->GetWorld(); }

void Component::SetEnabled(bool enabled) { owner_->GetWorld().SetEnabled(*this, enabled); }

// The result is stored, so this must run again whenever one of the three inputs changes.
void Component::RefreshActive() { activeAndEnabled_ = enabled_ && owner_->ActiveInHierarchy() && !destroyPending_; }

std::string_view Component::TypeName() const { return type_ ? std::string_view(type_->Name()) : std::string_view("Component"); }

}  // namespace engine
