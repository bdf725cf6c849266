#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

// Position, rotation and scale of an object, relative to its parent. Every object has
// exactly one, owned by the object itself.
class Transform {
 public:
  // `changeCount` is the world's count of pose changes (World::TransformChangeCount).
  Transform(GameObject& owner, std::uint64_t& changeCount) : owner_(owner), changeCount_(changeCount) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& GetGameObject() const { return owner_; }
  Ref<Transform> AsRef() const;

  const glm::vec3& GetLocalPosition() const { return localPosition_; }
  const glm::quat& GetLocalRotation() const { return localRotation_; }
  const glm::vec3& GetLocalScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    NoteChange();
  }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    NoteChange();
  }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    NoteChange();
  }
  glm::vec3 GetLocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 GetPosition() const;
  glm::quat GetRotation() const;
  // The product of the scales down the parent chain.
  glm::vec3 GetLossyScale() const;
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
  glm::vec3 GetEulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);

  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;

  glm::mat4 LocalToWorldMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

  // Turns by Euler angles (degrees), about the object's own axes or the world's.
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  // Points the forward axis at `target`, with `up` as the up hint.
  void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

  Transform* GetParent() const { return parent_; }
  // Re-parents the object; with `worldPositionStays` the world pose is kept. Changing the
  // parent can activate or deactivate the object in the hierarchy.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t ChildCount() const { return children_.size(); }
  Transform* GetChild(std::size_t index) const { return children_.at(index); }
  const std::vector<Transform*>& Children() const { return children_; }
  // The direct child with this name, or nullptr.
  Transform* FindChild(std::string_view name) const;
  bool IsChildOf(const Transform& ancestor) const;
  std::size_t GetSiblingIndex() const;

 private:
  friend class World;

  void NoteChange() { ++changeCount_; }

  GameObject& owner_;
  std::uint64_t& changeCount_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
