#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

using namespace physics_test;
using engine::Physics;

namespace {

std::vector<std::string> Names(const std::vector<engine::Collider*>& colliders) {
  std::vector<std::string> out;
  for (auto* c : colliders) out.push_back(c->GetGameObject().GetName());
  return out;
}

// A sphere of radius 5 at the origin against a collider whose centre lies `distance` away
// along an axis: contact at exactly the radius counts.
TEST(OverlapSphere, BoundaryAroundTheRadius) {
  enum class Kind { Point, SmallSphere, SmallBox, LyingCapsule };
  struct Case {
    Kind kind;
    float distance;
    bool touches;
  } cases[] = {
      // A point-like collider (a sphere of radius 0).
      {Kind::Point, 4.9f, true},
      {Kind::Point, 5.0f, true},
      {Kind::Point, 5.1f, false},
      // A sphere of radius 0.1: its near side is 0.1 closer.
      {Kind::SmallSphere, 5.0f, true},
      {Kind::SmallSphere, 5.1f, true},
      {Kind::SmallSphere, 5.2f, false},
      // A box of size 0.2: its near face is 0.1 closer.
      {Kind::SmallBox, 5.1f, true},
      {Kind::SmallBox, 5.2f, false},
      // A capsule of radius 0.1 lying across the axis.
      {Kind::LyingCapsule, 5.1f, true},
      {Kind::LyingCapsule, 5.2f, false},
  };
  for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0, 0, 1)}) {
    for (const Case& c : cases) {
      testing_support::TestWorld w;
      engine::GameObject& o = w->CreateObject("Target");
      o.GetTransform().SetPosition(axis * c.distance);
      switch (c.kind) {
        case Kind::Point:
          o.AddComponent<engine::SphereCollider>().radius = 0.0f;
          break;
        case Kind::SmallSphere:
          o.AddComponent<engine::SphereCollider>().radius = 0.1f;
          break;
        case Kind::SmallBox:
          o.AddComponent<engine::BoxCollider>().size = glm::vec3(0.2f);
          break;
        case Kind::LyingCapsule: {
          auto& capsule = o.AddComponent<engine::CapsuleCollider>();
          capsule.radius = 0.1f;
          capsule.direction = axis.x != 0 ? 2 : 0;
          break;
        }
      }
      const auto found = w->GetSystem<engine::PhysicsWorld>().OverlapSphere(glm::vec3(0.0f), 5.0f);
      EXPECT_EQ(found.size(), c.touches ? 1u : 0u)
          << "kind " << static_cast<int>(c.kind) << " at " << c.distance << " along (" << axis.x << "," << axis.y << "," << axis.z << ")";
    }
  }
}

TEST(OverlapSphere, CreationOrderLayersTriggersAndSwitchedOffColliders) {
  testing_support::TestWorld w;
  // Created farthest first.
  AddBox(*w, "C", {3, 0, 0}, glm::vec3(1), 8);
  AddSphere(*w, "B", {2, 0, 0}, 0.5f, 9, /*trigger=*/true);
  AddSphere(*w, "A", {1, 0, 0}, 0.5f, 8);
  auto& off = AddSphere(*w, "Off", {0, 0, 0});
  off.SetEnabled(false);
  AddSphere(*w, "Outside", {10, 0, 0});
  struct Case {
    engine::LayerMask mask;
    std::vector<std::string> expected;
  } cases[] = {
      {engine::LayerMask::All(), {"C", "B", "A"}},
      {engine::LayerMask::Of({8}), {"C", "A"}},
      {engine::LayerMask::Of({9}), {"B"}},
      {engine::LayerMask::Of({0}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 4.0f, c.mask)), c.expected) << c.mask.Value();
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.0f).empty());
}

TEST(OverlapSphere, RotatedBoxCornerAndFace) {
  testing_support::TestWorld w;
  auto& box = AddBox(*w, "Box", {3, 0, 0}, glm::vec3(2));
  // Square to the axis the face is 2 away; turned 45 degrees the edge comes to 3 - sqrt(2).
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 2.0f).size() == 1);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.58f).empty());
  box.GetTransform().SetEulerAngles({0, 45, 0});
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.59f).size(), 1u);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.58f).empty());
}

}  // namespace
