#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Geometry_internal.h"
#include "engine/physics/QueryTree_internal.h"

namespace engine {
namespace detail {

// A collider's place in the physics world. Owned by PhysicsWorld::Impl; the collider
// points at it while it is in the world.
struct ColliderEntry {
  // What a query reads of a candidate comes first, within the entry's first cache line.
  bool inTree = false;         // in the query tree with its current bounds
  bool fresh = false;          // added since the last full sync
  bool loose = false;          // in the list of colliders that moved since the tree was built
  WorldShape world;
  Collider* collider = nullptr;
  std::uint64_t order = 0;     // the collider's creation index
  std::size_t slot = 0;        // its place in PhysicsWorld::Impl::entries
  std::uint64_t placedAt = 0;  // the trigger pass that follows its last placement
  std::uint64_t placedVersion = 0;  // the transform's world version it was placed at
  ColliderEntry* nextOnTransform = nullptr;  // the other colliders of the same transform
  glm::vec3 boundsMin{0.0f};   // padded bounds, as the broadphase has them
  glm::vec3 boundsMax{0.0f};
  btCollisionObject object;
  std::unique_ptr<btCollisionShape> shape;
  LocalShape local;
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

// A pending trigger callback, held by live references: callbacks may change anything.
struct TriggerEvent {
  bool enter;
  Ref<Collider> trigger;
  std::uint32_t triggerRegistration;
  Ref<Collider> other;
  std::uint32_t otherRegistration;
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
  // Every collider in the world, in no particular order (a removal moves the last one into
  // the gap); each entry knows its slot.
  std::vector<std::unique_ptr<ColliderEntry>> entries;
  // The colliders' transforms are watched: those whose world placement may have changed
  // since the last sync are listed here, each with its colliders (the watch data, a list
  // through nextOnTransform). A sync looks at no other transform.
  TransformJournal moved;
  std::vector<ColliderEntry*> fresh;  // added since the last full sync
  std::vector<Contact> touching;      // sorted
  std::uint64_t triggerPass = 1;  // grows after each trigger pass
  // The queries' tree over colliders that stood still, and the colliders that moved or
  // joined since it was built (tested one by one). A removal of a collider in the tree
  // makes it stale: it is rebuilt before the next query.
  detail::QueryTree tree;
  std::vector<ColliderEntry*> loose;
  bool treeStale = false;
  // Reused by the queries and the trigger pass, so that a steady frame allocates nothing.
  std::vector<detail::QueryTree::Item> treeItems;
  std::vector<ColliderEntry*> found;
  std::vector<Contact> current;
  std::vector<Contact> exits;
  std::vector<Contact> enters;
  std::vector<TriggerEvent> events;
  std::vector<Ref<Component>> receivers;

  void MarkMoved(ColliderEntry& e) {
    e.inTree = false;
    if (!e.loose) {
      e.loose = true;
      loose.push_back(&e);
    }
  }

  void Forget(ColliderEntry& e) {
    if (e.inTree) treeStale = true;
    if (e.loose) std::erase(loose, &e);
    e.inTree = e.loose = false;
  }

  // Rebuilds the query tree when colliders were removed from it or many have moved.
  void PrepareTree() {
    if (!treeStale && loose.size() <= 16 + entries.size() / 16) return;
    treeItems.clear();
    treeItems.reserve(entries.size());
    for (const auto& e : entries) {
      e->inTree = true;
      e->loose = false;
      treeItems.push_back({e->boundsMin, e.get(), e->boundsMax});
    }
    loose.clear();
    tree.Build(treeItems);  // takes the items, and leaves its old storage for the next build
    treeStale = false;
  }

  void Place(ColliderEntry& e, const glm::mat4& matrix, const detail::LocalShape& local) {
    const Transform& t = e.collider->GetTransform();
    const detail::WorldShape placed = detail::PlaceShape(local, matrix, t.GetRotation(), t.GetLossyScale());
    const bool rebuild = !e.shape || !SameDims(placed, e.world) || local.axis != e.local.axis;
    e.local = local;
    e.world = placed;
    e.matrix = matrix;
    e.placedVersion = t.WorldVersion();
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
    e.boundsMin = min - pad;
    e.boundsMax = max + pad;
    e.placedAt = triggerPass;
    broadphase.setAabb(e.object.getBroadphaseHandle(), ToBt(e.boundsMin), ToBt(e.boundsMax), &dispatcher);
    MarkMoved(e);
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
  // The frame's buffers start at the size a scene's busiest frames reach, so that growing
  // them (on the first door a parent opens, the first sight check that sees a room full of
  // furniture) is not left to gameplay frames. Each still grows if a scene needs more.
  Impl& impl = *impl_;
  constexpr std::size_t kFrameBuffer = 64;
  impl.moved.Reserve(kFrameBuffer);
  impl.loose.reserve(kFrameBuffer);
  impl.found.reserve(kFrameBuffer);
  impl.touching.reserve(kFrameBuffer);
  impl.current.reserve(kFrameBuffer);
  impl.exits.reserve(kFrameBuffer);
  impl.enters.reserve(kFrameBuffer);
  impl.events.reserve(kFrameBuffer);
  impl.receivers.reserve(kFrameBuffer);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& e : impl_->entries) {
    e->collider->GetTransform().Unwatch();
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
  Impl& impl = *impl_;
  e.slot = impl.entries.size();
  e.fresh = true;
  impl.entries.push_back(std::move(entry));
  Transform& t = collider.GetTransform();
  t.Watch(impl.moved);
  e.nextOnTransform = static_cast<ColliderEntry*>(t.WatchData());
  t.SetWatchData(&e);
  impl.fresh.push_back(&e);
  impl.Place(e, collider.GetTransform().LocalToWorldMatrix(), local);
  impl.Insert(e);
  collider.physics_ = this;
  collider.entry_ = &e;
  ++collider.registration_;
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderEntry* e = collider.entry_;
  collider.physics_ = nullptr;
  collider.entry_ = nullptr;
  if (!e) return;
  Impl& impl = *impl_;
  impl.DropContactsOf(*e);
  impl.collisionWorld.removeCollisionObject(&e->object);
  impl.Forget(*e);
  if (e->fresh) std::erase(impl.fresh, e);
  Transform& t = collider.GetTransform();
  auto* head = static_cast<ColliderEntry*>(t.WatchData());
  if (head == e) {
    head = e->nextOnTransform;
  } else {
    for (ColliderEntry* at = head; at; at = at->nextOnTransform)
      if (at->nextOnTransform == e) at->nextOnTransform = e->nextOnTransform;
  }
  t.Unwatch();
  if (head) t.SetWatchData(head);
  const std::size_t slot = e->slot;
  if (slot + 1 != impl.entries.size()) {
    impl.entries[slot] = std::move(impl.entries.back());
    impl.entries[slot]->slot = slot;
  }
  impl.entries.pop_back();  // destroys *e
}

void PhysicsWorld::SyncTransforms() { Sync(true); }

void PhysicsWorld::Sync(bool force) {
  Impl& impl = *impl_;
  // Poses: only the colliders whose transform's world placement may have changed (a query
  // right after a move sees it). Placing reads transforms and writes none, so the list
  // holds still while it is read.
  if (!impl.moved.Empty()) {
    for (const Transform* t : impl.moved.Entries())
      for (auto* e = static_cast<ColliderEntry*>(t->WatchData()); e; e = e->nextOnTransform) RefreshPose(*e);
    impl.moved.Clear();
  }
  // Shape fields: every collider at the frame's sync; before a query only those added since
  // (the code that added them may have set their fields).
  if (force) {
    for (const auto& entry : impl.entries) RefreshFields(*entry);
    for (ColliderEntry* e : impl.fresh) e->fresh = false;
    impl.fresh.clear();
    return;
  }
  for (ColliderEntry* e : impl.fresh) RefreshFields(*e);
}

void PhysicsWorld::RefreshFields(detail::ColliderEntry& e) {
  Impl& impl = *impl_;
  detail::LocalShape local;
  if (!e.collider->GetLocalShape(local)) return;
  const bool reshaped = !(local == e.local);
  const bool roleChanged = e.collider->isTrigger != e.trigger;
  if (!reshaped && !roleChanged) return;
  if (reshaped) impl.Place(e, e.matrix, local);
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

void PhysicsWorld::RefreshPose(detail::ColliderEntry& e) {
  Impl& impl = *impl_;
  const Transform& t = e.collider->GetTransform();
  if (t.WorldVersion() == e.placedVersion) return;
  // The world matrix is composed (or read from the transform's cache) and compared: a pose
  // set to the value it had moves nothing.
  const glm::mat4 matrix = t.LocalToWorldMatrix();
  e.placedVersion = t.WorldVersion();
  if (matrix == e.matrix) return;
  const detail::LocalShape local = e.local;
  impl.Place(e, matrix, local);
  impl.UpdateBounds(e);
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
  Impl& impl = *impl_;
  impl.PrepareTree();
  const glm::vec3 dir = direction / length;
  const float reach = std::min(maxDistance, kMaxRayLength);
  glm::vec3 inverse;
  for (int i = 0; i < 3; ++i) inverse[i] = dir[i] == 0.0f ? static_cast<float>(BT_LARGE_FLOAT) : 1.0f / dir[i];

  ColliderEntry* best = nullptr;
  detail::RayShapeHit bestHit;
  float bound = reach;  // no node farther than the best hit so far can hold a nearer one
  auto visit = [&](ColliderEntry* e) {
    // The shape first: it sits in the entry, the layer behind two more pointers.
    auto hit = detail::RayShape(origin, dir, reach, e->world);
    if (!hit || !layerMask.Contains(e->collider->GetGameObject().GetLayer())) return;
    if (!best || hit->distance < bestHit.distance || (hit->distance == bestHit.distance && e->order < best->order)) {
      best = e;
      bestHit = *hit;
      bound = hit->distance;
    }
  };
  impl.tree.Ray(origin, inverse, bound, [&](ColliderEntry* e) {
    if (e->inTree) visit(e);
  });
  float t = 0.0f;
  for (ColliderEntry* e : impl.loose)
    if (detail::QueryTree::Enters(e->boundsMin, e->boundsMax, origin, inverse, bound, t)) visit(e);
  if (!best) return std::nullopt;
  RaycastHit hit;
  hit.collider = best->collider;
  hit.distance = bestHit.distance;
  hit.normal = bestHit.normal;
  hit.point = origin + dir * hit.distance;
  return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, layerMask);
  return out;
}

std::size_t PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results, LayerMask layerMask) {
  results.clear();
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return 0;
  Sync(false);
  Impl& impl = *impl_;
  impl.PrepareTree();
  const float reach = radius + detail::TouchSlop(radius);
  std::vector<ColliderEntry*>& found = impl.found;
  found.clear();
  // The tree's candidates are gathered first, each entry fetched ahead as it is found, and
  // tested after the walk: the entries' cache misses overlap instead of each stalling it.
  impl.tree.OverlapSphere(center, reach, [&](ColliderEntry* e) {
    __builtin_prefetch(e);
    found.push_back(e);
  });
  std::erase_if(found, [](const ColliderEntry* e) { return !e->inTree; });
  for (ColliderEntry* e : impl.loose)
    if (detail::QueryTree::WithinReach(e->boundsMin, e->boundsMax, center, reach)) found.push_back(e);
  // Every object's layer is within 0 to 31: a mask of every layer needs no look at the object.
  const bool everyLayer = layerMask == LayerMask::All();
  std::erase_if(found, [&](const ColliderEntry* e) {
    return !detail::SphereTouches(center, radius, e->world) ||
           !(everyLayer || layerMask.Contains(e->collider->GetGameObject().GetLayer()));
  });
  std::sort(found.begin(), found.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->order < b->order; });
  // A caller's vector grows at once to room for a busy scene's answer (and geometrically
  // beyond), not by one collider at a time as the answers grow.
  if (results.capacity() < found.size()) results.reserve(std::max<std::size_t>({found.size(), 2 * results.capacity(), 64}));
  for (ColliderEntry* e : found) results.push_back(e->collider);
  return results.size();
}

void PhysicsWorld::UpdateTriggers() {
  Impl& impl = *impl_;
  impl.broadphase.calculateOverlappingPairs(&impl.dispatcher);
  std::vector<Contact>& current = impl.current;
  current.clear();
  btBroadphasePairArray& pairs = impl.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    ColliderEntry* a = EntryOf(pairs[i].m_pProxy0);
    ColliderEntry* b = EntryOf(pairs[i].m_pProxy1);
    if (a->trigger == b->trigger) continue;
    ColliderEntry* trigger = a->trigger ? a : b;
    ColliderEntry* other = a->trigger ? b : a;
    if (&trigger->collider->GetGameObject() == &other->collider->GetGameObject()) continue;
    const Contact contact{trigger->order, other->order, trigger, other};
    // Neither placed since the last pass: they touch now as they touched then.
    const bool unchanged = trigger->placedAt != impl.triggerPass && other->placedAt != impl.triggerPass;
    const bool touches = unchanged ? std::binary_search(impl.touching.begin(), impl.touching.end(), contact)
                                   : detail::ShapesTouch(trigger->world, other->world);
    if (touches) current.push_back(contact);
  }
  ++impl.triggerPass;
  std::sort(current.begin(), current.end());

  std::vector<Contact>& exits = impl.exits;
  std::vector<Contact>& enters = impl.enters;
  exits.clear();
  enters.clear();
  std::set_difference(impl.touching.begin(), impl.touching.end(), current.begin(), current.end(), std::back_inserter(exits));
  std::set_difference(current.begin(), current.end(), impl.touching.begin(), impl.touching.end(), std::back_inserter(enters));
  impl.touching.swap(current);  // the old list's storage is reused next frame
  if (exits.empty() && enters.empty()) return;

  // Callbacks may change anything; from here on only live references are used.
  std::vector<TriggerEvent>& events = impl.events;
  events.clear();
  auto add = [&](const Contact& c, bool enter) {
    events.push_back({enter, c.trigger->collider->AsRef<Collider>(), c.trigger->collider->registration_,
                      c.other->collider->AsRef<Collider>(), c.other->collider->registration_});
  };
  for (const Contact& c : exits) add(c, false);
  for (const Contact& c : enters) add(c, true);

  World& world = GetWorld();
  for (const TriggerEvent& ev : events) {
    auto stillThere = [&] {
      const Collider* t = ev.trigger.Get();
      const Collider* o = ev.other.Get();
      return t && o && t->physics_ == this && o->physics_ == this && t->registration_ == ev.triggerRegistration &&
             o->registration_ == ev.otherRegistration;
    };
    auto deliver = [&](GameObject& target, Collider& other) {
      // References (a list reused across events): callbacks may add or destroy components.
      std::vector<Ref<Component>>& components = impl.receivers;
      components.clear();
      for (Component* c : target.Components()) components.push_back(c->AsRef());
      for (const Ref<Component>& ref : components) {
        if (!stillThere()) {
          components.clear();
          return false;
        }
        Component* c = ref.Get();
        if (!c || c->IsDestroyPending()) continue;
        if (ev.enter) {
          world.Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
        } else {
          world.Guard(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
        }
      }
      components.clear();
      return true;
    };
    if (!stillThere()) continue;
    Collider& trigger = *ev.trigger.Get();
    Collider& other = *ev.other.Get();
    if (deliver(trigger.GetGameObject(), other)) deliver(other.GetGameObject(), trigger);
  }
  events.clear();
}

}  // namespace engine
