// The queries against a test of every collider, on a seeded random scene: the same hits,
// in the same order, while colliders move, switch off, come back and change parents.

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Geometry_internal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace {

// A small generator with its own arithmetic, so a seed gives the same sequence on each run and a
// failing query number can be reproduced.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  float Next01() {
    // Unsigned arithmetic wraps modulo 2^32, which is the modulus this generator relies on.
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of such a generator are the least random, so 8 are dropped. The 24 left fit a
    // float exactly, which keeps the result in [0, 1): the largest is 16777215 / 16777216.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }
  // Truncation gives 0 to n - 1: 0.8 with n = 4 is 3.2, so 3. n must be positive.
  int Below(int n) { return static_cast<int>(Next01() * static_cast<float>(n)) % n; }
  // Braces evaluate their elements left to right, so the draws go to x, y and z in a fixed order;
  // ordinary function arguments would not promise that.
  glm::vec3 Point(float side) { return {Range(0, side), Range(0, side), Range(0, side)}; }
  // A uniform height and a uniform angle spread points evenly over the unit sphere. r is the
  // radius of the circle at that height, so r * r + z * z = 1 and the result has unit length up to
  // rounding.
  glm::vec3 Direction() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 6.2831853f);
    const float r = std::sqrt(1.0f - z * z);
    return {r * std::cos(a), z, r * std::sin(a)};
  }

 private:
  std::uint32_t state_;
};

constexpr float kSide = 40.0f;

// The vectors point at objects the world owns. The order of colliders matters: the plain tests
// below walk it to settle ties and to build the expected overlap order.
struct Scene {
  testing_support::TestWorld w;
  std::vector<engine::Collider*> colliders;  // creation order
  std::vector<engine::Transform*> groups;    // parents some colliders hang under
  engine::PhysicsWorld& physics() { return w->GetSystem<engine::PhysicsWorld>(); }
};

// The sequence of draws defines the scene, so adding, removing or reordering one changes
// everything generated after it.
void Populate(Scene& s, int count, Lcg& rng) {
  for (int g = 0; g < 8; ++g) {
    auto& parent = s.w->CreateObject("Group").GetTransform();
    parent.SetPosition(rng.Point(kSide));
    parent.SetEulerAngles({0, rng.Range(0, 360), 0});
    // One factor for all three axes, so a rotated child under the group is scaled but not sheared.
    parent.SetLocalScale(glm::vec3(rng.Range(0.5f, 2.0f)));
    s.groups.push_back(&parent);
  }
  for (int i = 0; i < count; ++i) {
    // About one collider in four hangs under a group. The 8 here must match the number of groups
    // made above.
    engine::Transform* parent = rng.Below(4) == 0 ? s.groups[static_cast<std::size_t>(rng.Below(8))] : nullptr;
    engine::GameObject& o = s.w->CreateObject("C" + std::to_string(i), parent);
    o.SetLayer(rng.Below(4));
    // This is a world position, set after parenting, so a group's own offset and scale do not
    // carry the collider out of the cube.
    o.GetTransform().SetPosition(rng.Point(kSide));
    o.GetTransform().SetEulerAngles({rng.Range(0, 360), rng.Range(0, 360), rng.Range(0, 360)});
    engine::Collider* c = nullptr;
    switch (rng.Below(3)) {
      case 0: {
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.size = {rng.Range(0.1f, 3), rng.Range(0.1f, 3), rng.Range(0.1f, 3)};
        c = &box;
        break;
      }
      case 1: {
        auto& sphere = o.AddComponent<engine::SphereCollider>();
        sphere.radius = rng.Range(0.05f, 1.5f);
        c = &sphere;
        break;
      }
      default: {
        auto& capsule = o.AddComponent<engine::CapsuleCollider>();
        capsule.radius = rng.Range(0.05f, 0.8f);
        capsule.height = rng.Range(0.1f, 4.0f);
        capsule.direction = rng.Below(3);
        c = &capsule;
        break;
      }
    }
    // The plain tests never look at this flag, so the queries are expected to report triggers like
    // solid colliders.
    c->isTrigger = rng.Below(8) == 0;
    s.colliders.push_back(c);
  }
}

// The collider's shape where its object is now, as the queries place it.
engine::detail::WorldShape PlacedShape(const engine::Collider& c) {
  // Built from the component's fields and transform on every call, so the expected answer does not
  // depend on anything the physics world has stored.
  engine::detail::LocalShape local;
  if (auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
    local.kind = engine::detail::ShapeKind::Box;
    local.center = box->center;
    local.size = box->size;
  } else if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
    local.kind = engine::detail::ShapeKind::Sphere;
    local.center = sphere->center;
    local.radius = sphere->radius;
  } else {
    // The reference form of the cast throws for any other collider type, so a new shape needs its
    // own branch here.
    auto& capsule = dynamic_cast<const engine::CapsuleCollider&>(c);
    local.kind = engine::detail::ShapeKind::Capsule;
    local.center = capsule.center;
    local.radius = capsule.radius;
    local.height = capsule.height;
    local.axis = capsule.direction;
  }
  const engine::Transform& t = c.GetTransform();
  return engine::detail::PlaceShape(local, t.LocalToWorldMatrix(), t.GetRotation(), t.GetLossyScale());
}

// A null collider means nothing was hit, and distance then has no meaning.
struct PlainHit {
  engine::Collider* collider = nullptr;
  float distance = 0.0f;
};

// Every collider in the world tested in creation order; the earlier one wins a tie.
PlainHit PlainRaycast(const Scene& s, glm::vec3 origin, glm::vec3 dir, float reach, engine::LayerMask mask) {
  PlainHit best;
  for (engine::Collider* c : s.colliders) {
    if (!c->IsInWorld() || !mask.Contains(c->GetGameObject().GetLayer())) continue;
    auto hit = engine::detail::RayShape(origin, dir, reach, PlacedShape(*c));
    if (hit && (!best.collider || hit->distance < best.distance)) best = {c, hit->distance};
  }
  return best;
}

// Keeps creation order, so comparing whole vectors checks the order of the results as well as
// their content.
std::vector<engine::Collider*> PlainOverlap(const Scene& s, glm::vec3 center, float radius, engine::LayerMask mask) {
  std::vector<engine::Collider*> out;
  for (engine::Collider* c : s.colliders)
    if (c->IsInWorld() && mask.Contains(c->GetGameObject().GetLayer()) && engine::detail::SphereTouches(center, radius, PlacedShape(*c)))
      out.push_back(c);
  return out;
}

// Rays and spheres across the scene, some from outside it, on random layer masks.
void ExpectSameAnswers(Scene& s, Lcg& rng, int queries) {
  // Reused for all queries, so entries left from the previous one would show up as a mismatch.
  std::vector<engine::Collider*> buffer;
  int rayHits = 0;
  int overlapHits = 0;
  for (int q = 0; q < queries; ++q) {
    // Below(16) covers bits 0 to 3, the four layers Populate hands out, and can also give the
    // empty mask.
    const engine::LayerMask mask = rng.Below(3) == 0 ? engine::LayerMask(rng.Below(16)) : engine::LayerMask::All();
    // Each coordinate runs from -8 to 48 around a scene that spans 0 to 40.
    const glm::vec3 origin = rng.Point(kSide * 1.4f) - glm::vec3(kSide * 0.2f);
    const glm::vec3 dir = rng.Direction();
    const float reach = rng.Below(4) == 0 ? engine::kInfiniteDistance : rng.Range(0.0f, kSide);
    const auto hit = s.physics().Raycast(origin, dir, reach, mask);
    // The distances are compared exactly below, so the direction is normalised here before the
    // shape test. An infinite reach is cut to 1e6, far beyond the scene.
    const PlainHit plain = PlainRaycast(s, origin, dir / glm::length(dir), std::min(reach, 1e6f), mask);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
    ASSERT_EQ(hit.has_value(), plain.collider != nullptr) << "ray " << q;
    if (hit) {
      EXPECT_EQ(hit->collider, plain.collider) << "ray " << q;
      EXPECT_EQ(hit->distance, plain.distance) << "ray " << q;
      ++rayHits;
    }
    const glm::vec3 center = rng.Point(kSide);
    // About one query in ten uses radius 0, where the sphere is a single point.
    const float radius = rng.Below(10) == 0 ? 0.0f : rng.Range(0.0f, 6.0f);
    const auto expected = PlainOverlap(s, center, radius, mask);
    EXPECT_EQ(s.physics().OverlapSphere(center, radius, mask), expected) << "sphere " << q;
    EXPECT_EQ(s.physics().OverlapSphere(center, radius, buffer, mask), expected.size());
    EXPECT_EQ(buffer, expected) << "sphere " << q;
    overlapHits += static_cast<int>(expected.size());
  }
  // The scene is dense enough that the comparison means something.
  EXPECT_GT(rayHits, queries / 8);
  // This counts colliders, not queries: 60 spheres must find more than 60 in total, while 60 rays
  // need more than 7 hits.
  EXPECT_GT(overlapHits, queries);
}

TEST(QueryAgreement, SameHitsAsTestingEveryCollider) {
  Scene s;
  // One generator feeds the scene, the queries and the changes, so altering a query count also
  // alters the later changes.
  Lcg rng(20240611);
  Populate(s, 3000, rng);
  s.w.Step();
  ExpectSameAnswers(s, rng, 300);

  // A few move every frame (between queries, and with a frame's sync in between), a
  // parent turns, some switch off and on, one changes parent.
  for (int round = 0; round < 6; ++round) {
    // Drawn with repetition, so one collider can be changed twice in a round and even be switched
    // back.
    for (int i = 0; i < 40; ++i) {
      engine::Collider* c = s.colliders[static_cast<std::size_t>(rng.Below(static_cast<int>(s.colliders.size())))];
      switch (rng.Below(4)) {
        case 0: c->GetTransform().SetPosition(rng.Point(kSide)); break;
        case 1: c->SetEnabled(!c->IsEnabled()); break;
        case 2: c->GetGameObject().SetActive(!c->GetGameObject().ActiveSelf()); break;
        default: c->GetTransform().SetParent(s.groups[static_cast<std::size_t>(rng.Below(8))]); break;
      }
    }
    // Six rounds turn the first six groups once each, moving whatever hangs under them.
    s.groups[static_cast<std::size_t>(round)]->Rotate({0, 30, 0});
    ExpectSameAnswers(s, rng, 60);
    s.w.Step();
    ExpectSameAnswers(s, rng, 60);
  }
}

}  // namespace
