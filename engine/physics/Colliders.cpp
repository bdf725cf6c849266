/*
 * Turns the fields of the collider components into LocalShape values and carries their lifecycle
 * callbacks to the physics world. Enabling hands the collider to PhysicsWorld::Add, which asks
 * GetLocalShape and leaves the collider out when it returns false; disabling, destroying and
 * destruction all end in Leave. The registrations at the end expose the same fields to scene data.
 */
#include <atomic>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Geometry_internal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {
// Relaxed order is enough: the counter publishes no other data, and each fetch_add still returns a
// distinct number.
std::atomic<std::uint64_t> gNextCreationIndex{0};
}  // namespace

Collider::Collider() : creationIndex_(gNextCreationIndex.fetch_add(1, std::memory_order_relaxed)) {}

// A collider normally leaves in OnDisable; one torn down with its world (no callbacks
// then) leaves here.
Collider::~Collider() { Leave(); }

void Collider::OnEnable() { GetWorld().GetSystem<PhysicsWorld>().Add(*this); }
void Collider::OnDisable() { Leave(); }
void Collider::OnDestroy() { Leave(); }

// May run several times for one collider: Remove clears physics_, so a later call does nothing.
void Collider::Leave() {
  if (physics_) physics_->Remove(*this);
}

bool Collider::GetLocalShape(detail::LocalShape&) const { return false; }

bool BoxCollider::GetLocalShape(detail::LocalShape& out) const {
  // Resets the fields a box does not use; PhysicsWorld compares whole LocalShape values, so
  // leftovers would count as a reshape.
  out = {};
  out.kind = detail::ShapeKind::Box;
  out.center = center;
  out.size = size;
  return true;
}

bool SphereCollider::GetLocalShape(detail::LocalShape& out) const {
  out = {};
  out.kind = detail::ShapeKind::Sphere;
  out.center = center;
  out.radius = radius;
  return true;
}

bool CapsuleCollider::GetLocalShape(detail::LocalShape& out) const {
  out = {};
  out.kind = detail::ShapeKind::Capsule;
  out.center = center;
  out.radius = radius;
  out.height = height;
  // A direction of -3 becomes 0 and 7 becomes 2.
  out.axis = direction < 0 ? 0 : direction > 2 ? 2 : direction;
  return true;
}

// The base first: the shapes take over its fields.
ENGINE_REGISTER_COMPONENT(Collider, "Collider") { ENGINE_FIELDS(isTrigger); }

ENGINE_REGISTER_COMPONENT(BoxCollider, "BoxCollider") {
  t.Base<Collider>();
  ENGINE_FIELDS(center, size);
}

ENGINE_REGISTER_COMPONENT(SphereCollider, "SphereCollider") {
  t.Base<Collider>();
  ENGINE_FIELDS(center, radius);
}

ENGINE_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider") {
  t.Base<Collider>();
  ENGINE_FIELDS(center, radius, height, direction);
}

}  // namespace engine
