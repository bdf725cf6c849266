#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class World;

// A node of the scene: name, tag, layer, active flag, transform and components.
// Objects are created and destroyed through the World, which owns them and their
// components and frees them at the end of the frame in which they are destroyed.
class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& GetWorld() const { return world_; }
  Ref<GameObject> AsRef() const { return detail::RefFromHandle<GameObject>(handle_); }

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& GetTag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int GetLayer() const { return layer_; }
  // Layers are 0 to 31.
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activation wakes and enables the components of every object that becomes active in
  // the hierarchy, inside this call; deactivation disables them and stops their routines.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  // The first component that is a T (exact type or derived), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->IsDestroyPending())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->IsDestroyPending())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  // Searches this object, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Adds a component. On an object active in the hierarchy it wakes and enables at once.
  template <class T>
  T& AddComponent() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    Attach(std::move(c), detail::OverridesUpdate<T>(), detail::OverridesLateUpdate<T>());
    return ref;
  }
  // Adds a component of a registered type by name; nullptr for an unknown name.
  Component* AddComponent(std::string_view typeName);

  // The components in the order they were added (destroyed ones too until the end of their
  // frame). The view lasts until a component is added or released: copy it (or take
  // references) before calling code that may add components.
  std::span<Component* const> Components() const { return components_; }

  // "Root/Child/Grandchild".
  std::string Path() const;
  bool IsDestroyPending() const { return destroyPending_; }
  bool IsKeptAcrossLoads() const { return keepAcrossLoads_; }
  // The scene instance the object belongs to (0 for objects kept across loads or created
  // outside any scene).
  int SceneId() const { return sceneId_; }

 private:
  friend class World;
  friend class Transform;

  GameObject(World& world, std::string name);
  ~GameObject();
  void Attach(std::unique_ptr<Component> component, bool hasUpdate, bool hasLateUpdate);

  World& world_;
  detail::Handle handle_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool dormant_ = false;  // part of a scene or clone that has not been activated yet
  bool destroyPending_ = false;
  bool keepAcrossLoads_ = false;
  int sceneId_ = 0;
  Transform transform_;
  std::vector<Component*> components_;  // owned by the world
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_)
    if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.Children())
    if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
