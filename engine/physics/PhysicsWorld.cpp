#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Geometry_internal.h"

namespace engine {
namespace detail {

// A collider's place in the physics world. Owned by PhysicsWorld::Impl; the collider
// points at it while it is in the world.
struct ColliderEntry {
  Collider* collider = nullptr;
  std::uint64_t order = 0;  // the collider's creation index
  btCollisionObject object;
  std::unique_ptr<btCollisionShape> shape;
  LocalShape local;
  WorldShape world;
  glm::mat4 matrix{0.0f};  // the object's world matrix the shape was placed with
  bool trigger = false;
};

}  // namespace detail

namespace {

using detail::ColliderEntry;

constexpr float kMaxRayLength = 1e6f;
constexpr int kSolidGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }

ColliderEntry* EntryOf(const btBroadphaseProxy* proxy) {
  return static_cast<ColliderEntry*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

std::unique_ptr<btCollisionShape> MakeShape(const detail::WorldShape& s, int capsuleAxis) {
  switch (s.kind) {
    case detail::ShapeKind::Box:
      return std::make_unique<btBoxShape>(ToBt(s.halfExtents));
    case detail::ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case detail::ShapeKind::Capsule:
      if (capsuleAxis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2.0f * s.halfSegment);
      if (capsuleAxis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2.0f * s.halfSegment);
      return std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfSegment);
  }
  return nullptr;
}

bool SameDims(const detail::WorldShape& a, const detail::WorldShape& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.halfSegment == b.halfSegment;
}

// A pair of a trigger and a solid collider that touch.
struct Contact {
  std::uint64_t triggerOrder;
  std::uint64_t otherOrder;
  ColliderEntry* trigger;
  ColliderEntry* other;
  bool operator<(const Contact& o) const { return std::tie(triggerOrder, otherOrder) < std::tie(o.triggerOrder, o.otherOrder); }
  bool operator==(const Contact& o) const { return triggerOrder == o.triggerOrder && otherOrder == o.otherOrder; }
};

}  // namespace

struct PhysicsWorld::Impl {
  static btDefaultCollisionConstructionInfo SmallPools() {
    // Nothing here asks Bullet for contact manifolds; keep its pools small.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
  }

  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld collisionWorld{&dispatcher, &broadphase, &configuration};
  std::map<std::uint64_t, std::unique_ptr<ColliderEntry>> entries;  // by creation order
  std::vector<Contact> touching;                                     // sorted
  std::vector<std::uint64_t> fresh;                                  // added since the last full sync
  std::uint64_t syncedChangeCount = 0;

  void Place(ColliderEntry& e, const glm::mat4& matrix, const detail::LocalShape& local) {
    const Transform& t = e.collider->GetTransform();
    const detail::WorldShape placed = detail::PlaceShape(local, matrix, t.GetRotation(), t.GetLossyScale());
    const bool rebuild = !e.shape || !SameDims(placed, e.world) || local.axis != e.local.axis;
    e.local = local;
    e.world = placed;
    e.matrix = matrix;
    if (rebuild) {
      e.shape = MakeShape(placed, local.axis);
      e.object.setCollisionShape(e.shape.get());
    }
    btTransform pose;
    pose.setOrigin(ToBt(placed.center));
    pose.setRotation(btQuaternion(placed.rotation.x, placed.rotation.y, placed.rotation.z, placed.rotation.w));
    e.object.setWorldTransform(pose);
  }

  void UpdateBounds(ColliderEntry& e) {
    glm::vec3 min, max;
    detail::ShapeBounds(e.world, min, max);
    const glm::vec3 pad(detail::TouchSlop(glm::length(max - min)));
    broadphase.setAabb(e.object.getBroadphaseHandle(), ToBt(min - pad), ToBt(max + pad), &dispatcher);
  }

  void Insert(ColliderEntry& e) {
    e.trigger = e.collider->isTrigger;
    collisionWorld.addCollisionObject(&e.object, e.trigger ? kTriggerGroup : kSolidGroup, e.trigger ? kSolidGroup : kTriggerGroup);
    UpdateBounds(e);
  }

  void DropContactsOf(const ColliderEntry& e) {
    std::erase_if(touching, [&](const Contact& c) { return c.trigger == &e || c.other == &e; });
  }
};

PhysicsWorld::PhysicsWorld(World& world) : System(world), impl_(std::make_unique<Impl>()) {
  impl_->syncedChangeCount = world.TransformChangeCount();
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& [order, e] : impl_->entries) {
    impl_->collisionWorld.removeCollisionObject(&e->object);
    e->collider->physics_ = nullptr;
    e->collider->entry_ = nullptr;
  }
  impl_->entries.clear();
}

std::size_t PhysicsWorld::ColliderCount() const { return impl_->entries.size(); }

void PhysicsWorld::Add(Collider& collider) {
  if (collider.entry_) return;
  detail::LocalShape local;
  if (!collider.GetLocalShape(local)) return;
  auto entry = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *entry;
  e.collider = &collider;
  e.order = collider.CreationIndex();
  e.object.setUserPointer(&e);
  impl_->Place(e, collider.GetTransform().LocalToWorldMatrix(), local);
  impl_->Insert(e);
  impl_->entries.emplace(e.order, std::move(entry));
  impl_->fresh.push_back(e.order);
  collider.physics_ = this;
  collider.entry_ = &e;
  ++collider.registration_;
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderEntry* e = collider.entry_;
  collider.physics_ = nullptr;
  collider.entry_ = nullptr;
  if (!e) return;
  impl_->DropContactsOf(*e);
  impl_->collisionWorld.removeCollisionObject(&e->object);
  impl_->entries.erase(e->order);
}

void PhysicsWorld::SyncTransforms() { Sync(true); }

void PhysicsWorld::Sync(bool force) {
  Impl& impl = *impl_;
  const std::uint64_t changeCount = GetWorld().TransformChangeCount();
  const bool posesMayDiffer = changeCount != impl.syncedChangeCount;
  if (force || posesMayDiffer) {
    for (auto& [order, entry] : impl.entries) Refresh(*entry, posesMayDiffer);
    impl.fresh.clear();
    impl.syncedChangeCount = changeCount;
    return;
  }
  // Nothing moved; colliders added since the frame's sync may still have had their
  // fields set by the code that added them.
  for (std::uint64_t order : impl.fresh)
    if (auto it = impl.entries.find(order); it != impl.entries.end()) Refresh(*it->second, false);
}

void PhysicsWorld::Refresh(detail::ColliderEntry& e, bool rereadPose) {
  Impl& impl = *impl_;
  detail::LocalShape local;
  if (!e.collider->GetLocalShape(local)) return;
  const glm::mat4 matrix = rereadPose ? e.collider->GetTransform().LocalToWorldMatrix() : e.matrix;
  const bool moved = matrix != e.matrix || !(local == e.local);
  const bool roleChanged = e.collider->isTrigger != e.trigger;
  if (!moved && !roleChanged) return;
  if (moved) impl.Place(e, matrix, local);
  if (roleChanged) {
    // A collider that turns into a trigger (or back) leaves its pairs without exits and
    // joins again in its new role.
    impl.DropContactsOf(e);
    impl.collisionWorld.removeCollisionObject(&e.object);
    impl.Insert(e);
  } else {
    impl.UpdateBounds(e);
  }
}

void PhysicsWorld::AfterMove(const Time&) {
  Sync(true);
  UpdateTriggers();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                LayerMask layerMask) {
  if (!(maxDistance >= 0.0f)) return std::nullopt;  // negative or NaN
  const float length = glm::length(direction);
  if (!(length > 1e-12f) || !std::isfinite(length)) return std::nullopt;
  Sync(false);
  const glm::vec3 dir = direction / length;
  const float reach = std::min(maxDistance, kMaxRayLength);

  struct Callback final : btBroadphaseRayCallback {
    glm::vec3 origin, dir;
    float reach;
    LayerMask mask;
    ColliderEntry* best = nullptr;
    detail::RayShapeHit bestHit;
    bool process(const btBroadphaseProxy* proxy) override {
      // The shape first: it sits in the entry, the layer behind two more pointers.
      ColliderEntry* e = EntryOf(proxy);
      auto hit = detail::RayShape(origin, dir, reach, e->world);
      if (!hit || !mask.Contains(e->collider->GetGameObject().GetLayer())) return true;
      if (!best || hit->distance < bestHit.distance || (hit->distance == bestHit.distance && e->order < best->order)) {
        best = e;
        bestHit = *hit;
      }
      return true;
    }
  } cb;
  cb.origin = origin;
  cb.dir = dir;
  cb.reach = reach;
  cb.mask = layerMask;
  for (int i = 0; i < 3; ++i) {
    cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0 ? 1u : 0u;
  }
  cb.m_lambda_max = reach;
  impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + dir * reach), cb);
  if (!cb.best) return std::nullopt;
  RaycastHit hit;
  hit.collider = cb.best->collider;
  hit.distance = cb.bestHit.distance;
  hit.normal = cb.bestHit.normal;
  hit.point = origin + dir * hit.distance;
  return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask) {
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return {};
  Sync(false);
  struct Callback final : btBroadphaseAabbCallback {
    glm::vec3 center;
    float radius;
    LayerMask mask;
    std::vector<ColliderEntry*> found;
    bool process(const btBroadphaseProxy* proxy) override {
      ColliderEntry* e = EntryOf(proxy);
      if (detail::SphereTouches(center, radius, e->world) && mask.Contains(e->collider->GetGameObject().GetLayer())) found.push_back(e);
      return true;
    }
  } cb;
  cb.center = center;
  cb.radius = radius;
  cb.mask = layerMask;
  const glm::vec3 reach(radius + detail::TouchSlop(radius));
  impl_->broadphase.aabbTest(ToBt(center - reach), ToBt(center + reach), cb);
  std::sort(cb.found.begin(), cb.found.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->order < b->order; });
  std::vector<Collider*> out;
  out.reserve(cb.found.size());
  for (ColliderEntry* e : cb.found) out.push_back(e->collider);
  return out;
}

void PhysicsWorld::UpdateTriggers() {
  Impl& impl = *impl_;
  impl.broadphase.calculateOverlappingPairs(&impl.dispatcher);
  std::vector<Contact> current;
  btBroadphasePairArray& pairs = impl.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    ColliderEntry* a = EntryOf(pairs[i].m_pProxy0);
    ColliderEntry* b = EntryOf(pairs[i].m_pProxy1);
    if (a->trigger == b->trigger) continue;
    ColliderEntry* trigger = a->trigger ? a : b;
    ColliderEntry* other = a->trigger ? b : a;
    if (&trigger->collider->GetGameObject() == &other->collider->GetGameObject()) continue;
    if (!detail::ShapesTouch(trigger->world, other->world)) continue;
    current.push_back({trigger->order, other->order, trigger, other});
  }
  std::sort(current.begin(), current.end());

  std::vector<Contact> exits;
  std::vector<Contact> enters;
  std::set_difference(impl.touching.begin(), impl.touching.end(), current.begin(), current.end(), std::back_inserter(exits));
  std::set_difference(current.begin(), current.end(), impl.touching.begin(), impl.touching.end(), std::back_inserter(enters));
  impl.touching = std::move(current);
  if (exits.empty() && enters.empty()) return;

  // Callbacks may change anything; from here on only live references are used.
  struct Event {
    bool enter;
    Ref<Collider> trigger;
    std::uint32_t triggerRegistration;
    Ref<Collider> other;
    std::uint32_t otherRegistration;
  };
  std::vector<Event> events;
  events.reserve(exits.size() + enters.size());
  auto add = [&](const Contact& c, bool enter) {
    events.push_back({enter, c.trigger->collider->AsRef<Collider>(), c.trigger->collider->registration_,
                      c.other->collider->AsRef<Collider>(), c.other->collider->registration_});
  };
  for (const Contact& c : exits) add(c, false);
  for (const Contact& c : enters) add(c, true);

  World& world = GetWorld();
  for (const Event& ev : events) {
    auto stillThere = [&] {
      const Collider* t = ev.trigger.Get();
      const Collider* o = ev.other.Get();
      return t && o && t->physics_ == this && o->physics_ == this && t->registration_ == ev.triggerRegistration &&
             o->registration_ == ev.otherRegistration;
    };
    auto deliver = [&](GameObject& target, Collider& other) {
      std::vector<Ref<Component>> components;
      for (Component* c : target.Components()) components.push_back(c->AsRef());
      for (const Ref<Component>& ref : components) {
        if (!stillThere()) return false;
        Component* c = ref.Get();
        if (!c || c->IsDestroyPending()) continue;
        if (ev.enter) {
          world.Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
        } else {
          world.Guard(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
        }
      }
      return true;
    };
    if (!stillThere()) continue;
    Collider& trigger = *ev.trigger.Get();
    Collider& other = *ev.other.Get();
    if (deliver(trigger.GetGameObject(), other)) deliver(other.GetGameObject(), trigger);
  }
}

}  // namespace engine
