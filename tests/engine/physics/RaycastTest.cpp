/*
 * Checks what a ray reports: the nearest collider, its distance, surface point and normal, and
 * which colliders it must pass over. Most tests place shapes on the +Z axis and cast from the
 * origin, so the expected distance is the centre's z minus half the shape's depth. Queries made
 * before w.Step() check what takes effect at once; those after it check what waits for the frame,
 * such as destruction and changed shape fields. The posed shapes are built in worlds of their own.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

using namespace physics_test;
using engine::Physics;

namespace {

constexpr glm::vec3 kOrigin{0.0f, 0.0f, 0.0f};
constexpr glm::vec3 kAlongZ{0.0f, 0.0f, 1.0f};

// Each test gets a new fixture object and so a fresh world, with no colliders left from the test
// before.
class Raycast : public ::testing::Test {
 protected:
  testing_support::TestWorld w;
};

TEST_F(Raycast, NearestOfSeveralHitsWithPointNormalAndDistance) {
  // Created far to near, so creation order cannot stand in for distance.
  AddBox(*w, "Far", {0, 0, 15});
  AddSphere(*w, "Middle", {0, 0, 10});
  auto& nearBox = AddBox(*w, "Near", {0, 0, 5});
  auto hit = Physics::Raycast(kOrigin, kAlongZ * 3.0f, 100.0f);  // the direction need not be unit length
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &nearBox);
  EXPECT_EQ(hit->GetGameObject().GetName(), "Near");
  // The unit box at z = 5 has its front face at 4.5. The direction of length 3 must not scale this
  // to 1.5.
  EXPECT_FLOAT_EQ(hit->distance, 4.5f);
  EXPECT_TRUE(engine::NearlyEqual(hit->point, {0, 0, 4.5f}));
  EXPECT_TRUE(engine::NearlyEqual(hit->normal, {0, 0, -1}));
}

// The three boxes stand in line at 3, 6 and 9, so the name reported tells which ones the mask let
// through.
TEST_F(Raycast, LayerMaskSkipsNearerCollidersAndTriggersAreHit) {
  AddBox(*w, "NearOnLayer8", {0, 0, 3}, glm::vec3(1), 8);
  AddBox(*w, "TriggerOnLayer9", {0, 0, 6}, glm::vec3(1), 9, /*trigger=*/true);
  AddBox(*w, "SolidOnLayer9", {0, 0, 9}, glm::vec3(1), 9);
  struct Case {
    engine::LayerMask mask;
    // Null means the mask must leave nothing to hit.
    const char* expected;
  } cases[] = {
      {engine::LayerMask::All(), "NearOnLayer8"},
      {engine::LayerMask::Of({9}), "TriggerOnLayer9"},
      {engine::LayerMask(1 << 9 | 1 << 3), "TriggerOnLayer9"},
      {engine::LayerMask::Of({3}), nullptr},
      {engine::LayerMask::None(), nullptr},
  };
  for (const Case& c : cases) {
    auto hit = Physics::Raycast(kOrigin, kAlongZ, 100.0f, c.mask);
    if (c.expected) {
      ASSERT_TRUE(hit) << c.expected;
      EXPECT_EQ(hit->GetGameObject().GetName(), c.expected);
    } else {
      EXPECT_FALSE(hit) << "mask " << c.mask.Value();
    }
  }
}

// The face distance 5 - 0.5 = 4.5 is exact in a float, so the limit itself can be tested without a
// tolerance.
TEST_F(Raycast, MaxDistanceIsInclusive) {
  AddBox(*w, "Box", {0, 0, 5});  // front face at 4.5
  struct Case {
    float maxDistance;
    bool hits;
  } cases[] = {{4.49f, false}, {4.5f, true}, {100.0f, true}, {engine::kInfiniteDistance, true}, {0.0f, false}, {-1.0f, false}};
  for (const Case& c : cases) EXPECT_EQ(Physics::Raycast(kOrigin, kAlongZ, c.maxDistance).has_value(), c.hits) << c.maxDistance;
  EXPECT_FALSE(Physics::Raycast(kOrigin, glm::vec3(0.0f), 100.0f)) << "a zero direction hits nothing";
}

// Takes a collider out in two ways, through its own enabled flag and through its object's active
// flag, and brings it back by each. The two boxes take turns, so the one reported shows that the
// other is out.
TEST_F(Raycast, DisabledCollidersAndInactiveObjectsAreNotHit) {
  auto& nearBox = AddBox(*w, "Near", {0, 0, 3});
  auto& farBox = AddBox(*w, "Far", {0, 0, 6});
  nearBox.SetEnabled(false);
  EXPECT_EQ(Physics::Raycast(kOrigin, kAlongZ)->collider, &farBox);
  farBox.GetGameObject().SetActive(false);
  EXPECT_FALSE(Physics::Raycast(kOrigin, kAlongZ));
  nearBox.SetEnabled(true);
  EXPECT_EQ(Physics::Raycast(kOrigin, kAlongZ)->collider, &nearBox);
  nearBox.GetGameObject().SetActive(false);
  farBox.GetGameObject().SetActive(true);
  EXPECT_EQ(Physics::Raycast(kOrigin, kAlongZ)->collider, &farBox);
}

TEST_F(Raycast, ColliderOnInactiveParentStaysOutUntilActivated) {
  engine::GameObject& parent = w->CreateObject("Parent");
  parent.SetActive(false);
  engine::GameObject& child = w->CreateObject("Child", &parent.GetTransform());
  child.GetTransform().SetPosition({0, 0, 4});
  // Added while the parent is inactive. The child's own flag is never touched, so activating the
  // parent alone must bring the sphere in, at 4 - 0.5 = 3.5.
  child.AddComponent<engine::SphereCollider>();
  EXPECT_FALSE(Physics::Raycast(kOrigin, kAlongZ));
  parent.SetActive(true);
  ASSERT_TRUE(Physics::Raycast(kOrigin, kAlongZ));
  EXPECT_FLOAT_EQ(Physics::Raycast(kOrigin, kAlongZ)->distance, 3.5f);
}

// The box spans -1 to 1 and the sphere -0.5 to 1.5 along the ray, so the origin is inside both.
// Their far sides at 1 and 1.5 must not be reported as hits.
TEST_F(Raycast, RayStartingInsideIgnoresThatColliderAndHitsTheNext) {
  AddBox(*w, "Around", {0, 0, 0}, glm::vec3(2));
  AddSphere(*w, "AroundToo", {0, 0, 0.5f}, 1.0f);
  AddBox(*w, "Ahead", {0, 0, 5});
  auto hit = Physics::Raycast(kOrigin, kAlongZ);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->GetGameObject().GetName(), "Ahead");
  // From the outside the same box is hit on its surface.
  hit = Physics::Raycast({0, 0, -5}, kAlongZ);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->GetGameObject().GetName(), "Around");
  // From z = -5 the box begins at -1, 4 away, and the sphere at -0.5, 4.5 away, so the box is
  // nearer.
  EXPECT_FLOAT_EQ(hit->distance, 4.0f);
}

TEST_F(Raycast, QueriesSeeTransformChangesAtOnce) {
  auto& box = AddBox(*w, "Box", {0, 0, 5});
  // Runs a frame with the box at its first place, so the next query has to notice a move made
  // after that frame.
  w.Step();
  box.GetTransform().SetPosition({0, 0, 8});
  EXPECT_FLOAT_EQ(Physics::Raycast(kOrigin, kAlongZ)->distance, 7.5f);
  // A parent's move carries its child's collider.
  engine::GameObject& parent = w->CreateObject("Parent");
  engine::GameObject& child = w->CreateObject("Child", &parent.GetTransform());
  child.GetTransform().SetLocalPosition({0, 0, 3});
  child.AddComponent<engine::SphereCollider>();
  // The child's sphere at z = 3 is entered at 2.5, ahead of the box at 7.5.
  EXPECT_FLOAT_EQ(Physics::Raycast(kOrigin, kAlongZ)->distance, 2.5f);
  // The child goes along to x = 10, off the ray, which leaves the box as the only hit.
  parent.GetTransform().SetPosition({10, 0, 0});
  EXPECT_EQ(Physics::Raycast(kOrigin, kAlongZ)->collider, &box);
  // Shape fields set from code apply at the frame's sync (or at an explicit one).
  box.size = glm::vec3(3.0f);
  w.Step();
  // The box is still at z = 8 and half its new depth is 1.5, so its face is at 6.5.
  EXPECT_FLOAT_EQ(Physics::Raycast(kOrigin, kAlongZ)->distance, 6.5f);
}

// Three colliders share one transform, and each has a different entry distance, so the distance
// alone tells which one answered and whether it followed the parent.
TEST_F(Raycast, SeveralCollidersOfOneObjectFollowItsParentUntilEachLeaves) {
  engine::GameObject& parent = w->CreateObject("Parent");
  engine::GameObject& child = w->CreateObject("Child", &parent.GetTransform());
  child.GetTransform().SetLocalPosition({0, 0, 5});
  auto& small = child.AddComponent<engine::SphereCollider>();  // enters at 4.5
  auto& big = child.AddComponent<engine::SphereCollider>();
  big.radius = 2.0f;  // enters at 3
  auto& wide = child.AddComponent<engine::BoxCollider>();
  wide.size = glm::vec3(1.0f, 1.0f, 3.0f);  // enters at 3.5
  w.Step();
  EXPECT_FLOAT_EQ(Physics::Raycast(kOrigin, kAlongZ)->distance, 3.0f);
  // Each leaves in turn (the first added, the last added, then the one left); the others
  // keep following the parent.
  small.SetEnabled(false);
  parent.GetTransform().SetPosition({0, 0, 1});
  // The child is now at z = 6: the big sphere is entered at 6 - 2 = 4, before the box at 4.5. A
  // collider that had stayed behind would answer 3.
  EXPECT_FLOAT_EQ(Physics::Raycast(kOrigin, kAlongZ)->distance, 4.0f);
  big.SetEnabled(false);
  parent.GetTransform().SetPosition({0, 0, 2});
  EXPECT_EQ(Physics::Raycast(kOrigin, kAlongZ)->collider, &wide);
  // With the child at 7, the box's face is at 7 - 1.5 = 5.5.
  EXPECT_FLOAT_EQ(Physics::Raycast(kOrigin, kAlongZ)->distance, 5.5f);
  // The first collider comes back as the last one leaves, so a collider that rejoins must follow
  // the parent again too.
  small.SetEnabled(true);
  wide.SetEnabled(false);
  w.Step();
  parent.GetTransform().SetPosition({0, 0, 0});
  EXPECT_EQ(Physics::Raycast(kOrigin, kAlongZ)->collider, &small);
  EXPECT_FLOAT_EQ(Physics::Raycast(kOrigin, kAlongZ)->distance, 4.5f);
  w->Destroy(child);
  // Destruction waits for the end of the frame, so the query below needs this step first.
  w.Step();
  EXPECT_FALSE(Physics::Raycast(kOrigin, kAlongZ));
  parent.GetTransform().SetPosition({0, 0, 1});  // nothing of it is watched any more
  EXPECT_FALSE(Physics::Raycast(kOrigin, kAlongZ));
}

// Each shape, posed: where a ray along +Z from the origin enters it.
TEST_F(Raycast, ShapesWithRotationAndScale) {
  // A negative distance marks a case where the ray must miss; its normal is not looked at.
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and work only on the world passed
    // in.
    void (*build)(engine::World&);
    float distance;
    glm::vec3 normal;
  } cases[] = {
      {"box turned 30 degrees about Y",
       [](engine::World& w) {
         auto& b = AddBox(w, "B", {0, 0, 5}, glm::vec3(2));
         // The ray meets the tilted front face 1 / cos(30) = 1.155 before the centre, so at about
         // 3.845. It crosses the face 0.577 from the middle, inside the half width of 1, so no
         // edge is involved.
         b.GetTransform().SetEulerAngles({0, 30, 0});
       },
       5.0f - 1.0f / std::cos(glm::radians(30.0f)), {-0.5f, 0, -std::cos(glm::radians(30.0f))}},
      {"box scaled by its parent",
       [](engine::World& w) {
         engine::GameObject& p = w.CreateObject("P");
         p.GetTransform().SetLocalScale({1, 1, 4});
         engine::GameObject& c = w.CreateObject("C", &p.GetTransform());
         c.GetTransform().SetPosition({0, 0, 5});
         // The parent's scale of 4 puts the centre at 5 + 0.25 * 4 = 6 and makes half the depth 2,
         // so the face is at 4.
         c.AddComponent<engine::BoxCollider>().center = {0, 0, 0.25f};  // local centre scales too: world 6
       },
       4.0f, {0, 0, -1}},
      {"sphere scaled by its largest axis",
       [](engine::World& w) {
         auto& s = AddSphere(w, "S", {0, 0, 5}, 0.5f);
         // The Y scale sets the radius to 0.5 * 3 = 1.5, even for a ray along Z, where the scale
         // is 1.
         s.GetTransform().SetLocalScale({1, 3, 1});
       },
       3.5f, {0, 0, -1}},
      {"sphere off the ray's line is missed",
       [](engine::World& w) { AddSphere(w, "S", {0, 0.51f, 5}, 0.5f); }, -1.0f, {}},
      {"capsule along Y hit on its side",
       [](engine::World& w) {
         engine::GameObject& o = w.CreateObject("C");
         // Without its caps the capsule is straight from y = -0.3 to 0.7. The ray at y = 0 meets
         // that side, so the normal has no Y part.
         o.GetTransform().SetPosition({0, 0.2f, 5});
         o.AddComponent<engine::CapsuleCollider>();  // radius 0.5, height 2, along Y
       },
       4.5f, {0, 0, -1}},
      {"capsule along Z hit on its cap",
       [](engine::World& w) {
         engine::GameObject& o = w.CreateObject("C");
         o.GetTransform().SetPosition({0, 0, 5});
         auto& c = o.AddComponent<engine::CapsuleCollider>();
         c.direction = 2;
         // The height includes both caps: half of 3 puts the tip at 5 - 1.5 = 3.5.
         c.height = 3.0f;
       },
       3.5f, {0, 0, -1}},
      {"capsule along X above the ray is missed",
       [](engine::World& w) {
         engine::GameObject& o = w.CreateObject("C");
         // The axis is 0.6 above the ray and the radius 0.5, which leaves a gap of 0.1.
         o.GetTransform().SetPosition({0, 0.6f, 5});
         o.AddComponent<engine::CapsuleCollider>().direction = 0;
       },
       -1.0f, {}},
  };
  for (const Case& c : cases) {
    testing_support::TestWorld local;
    c.build(*local);
    // The fixture's world exists as well, so the query goes straight to the physics system of the
    // local one.
    auto hit = local->GetSystem<engine::PhysicsWorld>().Raycast(kOrigin, kAlongZ, 100.0f);
    if (c.distance < 0.0f) {
      EXPECT_FALSE(hit) << c.name;
      continue;
    }
    ASSERT_TRUE(hit) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
    EXPECT_TRUE(engine::NearlyEqual(hit->normal, c.normal)) << c.name;
  }
}

TEST_F(Raycast, DestroyedColliderLeavesAtTheEndOfTheFrame) {
  auto& box = AddBox(*w, "Box", {0, 0, 5});
  w->Destroy(box.GetGameObject());
  EXPECT_TRUE(Physics::Raycast(kOrigin, kAlongZ)) << "destruction is deferred to the end of the frame";
  w.Step();
  EXPECT_FALSE(Physics::Raycast(kOrigin, kAlongZ));
  // The count shows that the collider has left the physics world itself, not merely that queries
  // pass over it.
  EXPECT_EQ(w->GetSystem<engine::PhysicsWorld>().ColliderCount(), 0u);
}

}  // namespace
