/*
 * Keeps each object's pose relative to its parent and works out world values on demand by
 * following the parent chain. Results are cached per transform and count as current while the
 * cache's version equals version_. Every setter here ends in NoteChange, directly or through
 * another setter, which stamps the whole subtree with a new version and lists watched transforms
 * in their journal. Changing a local field without it would leave stale world values in this
 * transform and its descendants.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

Ref<Transform> Transform::AsRef() const { return detail::RefFromHandle<Transform>(owner_.handle_); }

void TransformJournal::Clear() {
  // Stamp skips transforms whose flag is set, so without this reset they would not be listed again
  // after their next change.
  for (Transform* t : entries_) t->journaled_ = false;
  entries_.clear();
}

Transform::~Transform() {
  if (watchers_ > 0) {
    // Dropping the count to 1 makes a single Unwatch the last one, however many watches are open,
    // so the journal keeps no pointer to a destroyed transform.
    watchers_ = 1;
    Unwatch();
  }
}

void Transform::Watch(TransformJournal& journal) {
  ENGINE_CHECK(!journal_ || journal_ == &journal, "a transform is watched by one journal at a time");
  journal_ = &journal;
  ++watchers_;
}

void Transform::Unwatch() {
  // An extra call at zero does nothing, so the unsigned count cannot wrap. After two Watch calls,
  // the first Unwatch stops here and the second goes on to detach.
  if (watchers_ == 0 || --watchers_ > 0) return;
  if (journaled_) std::erase(journal_->entries_, this);
  journaled_ = false;
  journal_ = nullptr;
  watchData_ = nullptr;
}

// One step of the count covers the whole subtree: from 41, this transform and all its descendants
// get version 42.
void Transform::NoteChange() { Stamp(++changeCount_); }

void Transform::Stamp(std::uint64_t version) {
  version_ = version;
  // The flag keeps a transform that moves several times between two clears to one entry.
  if (journal_ && !journaled_) {
    journaled_ = true;
    journal_->entries_.push_back(this);
  }
  for (Transform* child : children_) child->Stamp(version);
}

glm::vec3 Transform::GetLocalEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  localRotation_ = EulerToQuat(degrees);
  NoteChange();
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  // Cached also empties an outdated cache and adopts the current version, so it has to run before
  // a part is stored and marked below.
  if (Cached(kMatrix)) return cache_.matrix;
  // Translation * rotation * scale, composed directly: the rotation's columns scaled, the
  // position as the last column.
  const glm::mat3 rotation = glm::mat3_cast(localRotation_);
  glm::mat4 local(1.0f);
  local[0] = glm::vec4(rotation[0] * localScale_.x, 0.0f);
  local[1] = glm::vec4(rotation[1] * localScale_.y, 0.0f);
  local[2] = glm::vec4(rotation[2] * localScale_.z, 0.0f);
  local[3] = glm::vec4(localPosition_, 1.0f);
  const glm::mat4 world = parent_ ? parent_->LocalToWorldMatrix() * local : local;
  cache_.matrix = world;
  cache_.parts |= kMatrix;
  return world;
}

glm::vec3 Transform::GetPosition() const {
  if (Cached(kPosition)) return cache_.position;
  // Walks up the chain: each parent scales, rotates and moves the point in turn.
  glm::vec3 p = localPosition_;
  // With local position (1,0,0) under a parent at (5,0,0) with scale 2 and no rotation, the result
  // is (7,0,0).
  for (const Transform* t = parent_; t; t = t->parent_) p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
  cache_.position = p;
  cache_.parts |= kPosition;
  return p;
}

glm::quat Transform::GetRotation() const {
  if (Cached(kRotation)) return cache_.rotation;
  glm::quat q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  // Multiplying quaternions lets rounding errors build up, so the product is brought back to unit
  // length. A root returns its stored rotation as it is.
  if (parent_) q = glm::normalize(q);
  cache_.rotation = q;
  cache_.parts |= kRotation;
  return q;
}

glm::vec3 Transform::GetLossyScale() const {
  if (Cached(kLossyScale)) return cache_.lossyScale;
  // Multiplied per axis without regard to rotation, so under a rotated, unevenly scaled chain it
  // only approximates the scale in the matrix.
  const glm::vec3 scale = parent_ ? parent_->GetLossyScale() * localScale_ : localScale_;
  cache_.lossyScale = scale;
  cache_.parts |= kLossyScale;
  return scale;
}

void Transform::SetPosition(const glm::vec3& world) {
  // Needs a parent matrix that can be inverted, so no scale axis in the parent chain may be 0.
  localPosition_ = parent_ ? glm::vec3(glm::inverse(parent_->LocalToWorldMatrix()) * glm::vec4(world, 1.0f)) : world;
  NoteChange();
}

void Transform::SetRotation(const glm::quat& world) {
  // World rotation is parent * local, so local is inverse(parent) * world.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->GetRotation()) * world) : glm::normalize(world);
  NoteChange();
}

// Both setters depend on the parent only, so their order does not matter. Each stamps the subtree,
// so the version changes twice.
void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

glm::vec3 Transform::GetEulerAngles() const { return QuatToEuler(GetRotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::Forward() const { return GetRotation() * kForward; }
glm::vec3 Transform::Right() const { return GetRotation() * kRight; }
glm::vec3 Transform::Up() const { return GetRotation() * kUp; }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  // The inverse is computed on every call; only the forward matrix is cached.
  return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat delta = EulerToQuat(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case below multiplies
    // the world rotation on the left.
    localRotation_ = glm::normalize(localRotation_ * delta);
    NoteChange();
  } else {
    SetRotation(delta * GetRotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  // The axis may have any length except zero, which cannot be normalized.
  const glm::quat delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * delta);
    NoteChange();
  } else {
    SetRotation(delta * GetRotation());
  }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 direction = target - GetPosition();
  // Compares the squared distance, so a target closer than about 1e-6 gives no usable direction
  // and the rotation stays.
  if (glm::dot(direction, direction) < 1e-12f) return;
  SetRotation(LookRotation(direction, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_.GetWorld().SetParent(*this, parent, worldPositionStays);
}

// Children awaiting destruction are passed over, so a replacement with the same name is found at
// once.
Transform* Transform::FindChild(std::string_view name) const {
  for (Transform* c : children_)
    if (c->owner_.GetName() == name && !c->owner_.IsDestroyPending()) return c;
  return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

std::size_t Transform::GetSiblingIndex() const {
  // A root reports 0, whatever its place among the roots.
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<std::size_t>(it - parent_->children_.begin());
}

}  // namespace engine
