#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;

// A list of the watched transforms whose world placement may have changed since the list
// was last cleared, each listed once. Its owner watches the transforms it caches world
// poses of (Transform::Watch), reads the list when it catches up and clears it; the
// transforms that did not move cost it nothing. Appending allocates only while the list
// grows beyond its largest size so far. The owner unwatches every transform before the
// list goes.
class TransformJournal {
 public:
  TransformJournal() = default;
  TransformJournal(const TransformJournal&) = delete;
  TransformJournal& operator=(const TransformJournal&) = delete;

  const std::vector<Transform*>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }
  void Clear();
  void Reserve(std::size_t count) { entries_.reserve(count); }

 private:
  friend class Transform;
  std::vector<Transform*> entries_;
};

enum class Space { World, Self };

// Position, rotation and scale of an object, relative to its parent. Every object has
// exactly one, owned by the object itself.
class Transform {
 public:
  // `changeCount` is the world's count of pose changes (World::TransformChangeCount).
  Transform(GameObject& owner, std::uint64_t& changeCount) : owner_(owner), changeCount_(changeCount) {}
  ~Transform();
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

  // Cached until this transform's world placement changes (see WorldVersion).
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

  // Grows whenever this transform's world placement may have changed: its local pose, its
  // parent, or either of those on any ancestor. Equal versions mean the same world matrix,
  // rotation, position and lossy scale. Versions come from the world's change count
  // (World::TransformChangeCount), so they never repeat within a world.
  std::uint64_t WorldVersion() const { return version_; }

  // Lists this transform in `journal` whenever its world placement may change, until it is
  // unwatched as many times as it was watched. One journal per transform at a time. The
  // watch data is the journal owner's own (what it keeps for this transform); it is cleared
  // with the last Unwatch.
  void Watch(TransformJournal& journal);
  void Unwatch();
  void SetWatchData(void* data) { watchData_ = data; }
  void* WatchData() const { return watchData_; }

 private:
  friend class World;
  friend class TransformJournal;

  // A new version for this transform and everything under it (the world's change count
  // grows once), and an entry in the journal of every watched one among them.
  void NoteChange();
  void Stamp(std::uint64_t version);

  // The world placement as last computed, valid while `version` is the transform's.
  struct WorldCache {
    std::uint64_t version = ~std::uint64_t{0};
    unsigned parts = 0;  // which of the fields below hold the current value
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
    glm::vec3 lossyScale{1.0f};
  };
  enum CachePart : unsigned { kMatrix = 1, kRotation = 2, kPosition = 4, kLossyScale = 8 };
  // Whether `part` of the cache is current; resets the cache after a change.
  bool Cached(CachePart part) const {
    if (cache_.version != version_) {
      cache_.version = version_;
      cache_.parts = 0;
    }
    return (cache_.parts & part) != 0;
  }

  GameObject& owner_;
  std::uint64_t& changeCount_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::uint64_t version_ = 0;
  mutable WorldCache cache_;
  TransformJournal* journal_ = nullptr;
  void* watchData_ = nullptr;
  std::uint32_t watchers_ = 0;
  bool journaled_ = false;  // listed in journal_ now
  std::vector<Transform*> children_;
};

}  // namespace engine
