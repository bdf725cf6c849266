#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct LocalShape;
struct ColliderEntry;
}  // namespace detail

// Base of the collider components (BoxCollider, SphereCollider, CapsuleCollider). A
// collider is part of its world's physics while the component is enabled and its object
// is active in the hierarchy; it uses the object's world position, rotation and lossy
// scale and the object's layer. Switching it off (or deactivating the object) takes it
// out at once, without trigger exits; switching it on puts it back.
//
// Pose changes are seen by the next query and by the frame's collider sync. Shape fields
// (center, size, radius, ...) and isTrigger set right after adding the collider are seen
// by the next query too; later changes from code apply at the frame's sync after
// movement, or at once with PhysicsWorld::SyncTransforms().
//
// A plain Collider has no shape and never takes part; it exists so that scene data and
// references can name the common base ("Path:Collider").
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // A trigger reports the colliders that enter and leave it (see PhysicsWorld). Ray casts
  // and overlaps find triggers like any collider.
  bool isTrigger = false;

  // Whether the collider is in the physics world now.
  bool IsInWorld() const { return entry_ != nullptr; }
  // Colliders are numbered in creation order; query results come in this order.
  std::uint64_t CreationIndex() const { return creationIndex_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // The shape in the object's local space; false when there is none.
  virtual bool GetLocalShape(detail::LocalShape& out) const;

 private:
  friend class PhysicsWorld;

  void Leave();

  PhysicsWorld* physics_ = nullptr;          // set while in the world
  detail::ColliderEntry* entry_ = nullptr;   // owned by physics_
  std::uint64_t creationIndex_;
  std::uint32_t registration_ = 0;           // grows each time the collider joins the world
};

}  // namespace engine
