#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/controller/FirstPersonController.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Input.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TempDir;
using testing_support::TestWorld;

// Walkable floors carry NavWalkable and walls NavObstacle only when the level has a mesh.
std::string Floor(bool mesh) {
  return std::string(R"({"name": "Floor", "position": [0, -0.1, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [20, 0.2, 20]}})") +
         (mesh ? R"(, {"type": "NavWalkable"}]})" : "]}");
}
std::string Wall(const std::string& name, glm::vec3 position, glm::vec3 size, bool mesh) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(position.x) + "," + std::to_string(position.y) + "," +
         std::to_string(position.z) + R"(], "components": [{"type": "BoxCollider", "fields": {"size": [)" + std::to_string(size.x) +
         "," + std::to_string(size.y) + "," + std::to_string(size.z) + "]}}" + (mesh ? R"(, {"type": "NavObstacle"}]})" : "]}");
}
// A corridor along Z between x = -1 and x = 1 (inner faces), walls 0.4 thick.
std::string Corridor(bool mesh) {
  return Wall("WallLeft", {-1.2f, 1.0f, 0.0f}, {0.4f, 2.0f, 20.0f}, mesh) + "," +
         Wall("WallRight", {1.2f, 1.0f, 0.0f}, {0.4f, 2.0f, 20.0f}, mesh);
}
// The boy: a body with its own capsule (which must never block it) and an eye 1.5 up.
std::string Boy(glm::vec3 position, const std::string& fields = "") {
  return R"({"name": "Boy", "position": [)" + std::to_string(position.x) + "," + std::to_string(position.y) + "," +
         std::to_string(position.z) + R"(], "components": [
      {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}},
      {"type": "FirstPersonController", "fields": {"eye": "./Eye", "walkSpeed": 2)" + fields + R"(}}],
      "children": [{"name": "Eye", "position": [0, 1.5, 0.2]}]})";
}

constexpr float kPathTolerance = 0.12f;  // the mesh's voxels are 0.1 wide

class Controller : public ::testing::Test {
 protected:
  void Load(const std::string& objects) {
    assets_.Write("scenes/level.json", R"({"objects": [)" + objects + "]}");
    w_ = std::make_unique<TestWorld>(assets_.Path());
    world().Scenes().SetBuildList({{"Level", "level.json"}});
    ASSERT_TRUE(world().Scenes().LoadSceneNow(0));
    world().Step();
  }
  engine::World& world() { return **w_; }
  engine::FirstPersonController& boy() { return *world().Find("Boy")->GetComponent<engine::FirstPersonController>(); }
  glm::vec3 position() { return world().Find("Boy")->GetTransform().GetPosition(); }
  engine::Transform& eye() { return *world().Find("Boy/Eye")->GetTransform().AsRef().Get(); }
  void SetAxis(const std::string& name, float value) { world().GetSystem<engine::InputSystem>().SetAxis(name, value); }
  // Steps until the autopilot stops; false when it still walks after `seconds`.
  bool WalkUntilStopped(double seconds) {
    return world().StepUntil([this] { return !boy().IsWalking(); }, seconds);
  }

  TempDir assets_;
  std::unique_ptr<TestWorld> w_;
};

struct LevelCase {
  const char* name;
  bool mesh;
};
constexpr LevelCase kLevels[] = {{"navigation mesh", true}, {"colliders only", false}};

TEST_F(Controller, WalksAlongACorridorAtWalkSpeedFromTheVerticalAxisOrTheField) {
  for (const LevelCase& level : kLevels) {
    for (bool fromAxis : {true, false}) {
      SCOPED_TRACE(std::string(level.name) + (fromAxis ? ", axis" : ", field"));
      Load(Floor(level.mesh) + "," + Corridor(level.mesh) + "," + Boy({0.0f, 0.0f, -8.0f}));
      ASSERT_EQ(world().FindSystem<engine::NavMeshSystem>() != nullptr, level.mesh);
      if (fromAxis)
        SetAxis("Vertical", 1.0f);
      else
        boy().moveInput = {0.0f, 1.0f};
      world().StepFrames(120);  // 2 s at 2 units a second
      EXPECT_NEAR(position().z, -4.0f, 0.05f);
      EXPECT_NEAR(position().x, 0.0f, 0.02f);
      EXPECT_NEAR(position().y, 0.0f, 0.06f);
    }
  }
}

TEST_F(Controller, StopsAtAWallAndSlidesAlongIt) {
  for (const LevelCase& level : kLevels) {
    SCOPED_TRACE(level.name);
    Load(Floor(level.mesh) + "," + Corridor(level.mesh) + "," + Boy({0.0f, 0.0f, -8.0f}));
    // Straight at the right wall: stops a body radius (0.3) before its face at x = 1.
    SetAxis("Horizontal", 1.0f);
    world().StepFrames(120);
    EXPECT_NEAR(position().x, 0.7f, kPathTolerance);
    EXPECT_NEAR(position().z, -8.0f, 0.02f);
    // Forward and into the wall together: it slides on along the wall.
    SetAxis("Vertical", 1.0f);
    world().StepFrames(60);
    EXPECT_NEAR(position().x, 0.7f, kPathTolerance);
    EXPECT_GT(position().z, -8.0f + 1.2f) << "the forward part of the push is kept";
  }
}

TEST_F(Controller, KeepsToTheMeshAtTheFloorsEdgeButWalksOffItWithoutOne) {
  for (const LevelCase& level : kLevels) {
    SCOPED_TRACE(level.name);
    Load(Floor(level.mesh) + "," + Boy({8.0f, 0.0f, 0.0f}));
    SetAxis("Horizontal", 1.0f);
    world().StepFrames(180);  // 6 units wanted
    // The mesh ends an agent radius (0.3) inside the floor's edge at x = 10; no collider
    // stands there.
    EXPECT_NEAR(position().x, level.mesh ? 9.7f : 14.0f, level.mesh ? kPathTolerance : 0.05f);
  }
}

TEST_F(Controller, AWalkSpeedNearAFloatsLimitMovesInBoundedSubSteps) {
  // Without a mesh the move is split into sub-steps of half the body's radius: 3e38 units
  // a frame would be some 1e39 of them.
  Load(Floor(false) + "," + Boy({0.0f, 0.0f, 0.0f}, R"(, "walkSpeed": 3e38)"));
  boy().moveInput = {0.0f, 1.0f};
  world().StepFrames(2);
  EXPECT_GT(position().z, 1e30f);
}

TEST_F(Controller, StaysPutWithoutInputAndWhenTimeStands) {
  Load(Floor(true) + "," + Corridor(true) + "," + Boy({0.0f, 0.0f, -8.0f}));
  // Placed by other code (off the mesh's surface, even): no input, no correction.
  world().Find("Boy")->GetTransform().SetPosition({0.5f, 0.4f, 3.0f});
  world().StepFrames(10);
  EXPECT_TRUE(engine::NearlyEqual(position(), {0.5f, 0.4f, 3.0f}));
  world().GetTime().SetTimeScale(0.0f);
  SetAxis("Vertical", 1.0f);
  SetAxis("Mouse X", 1.0f);
  const float yaw = boy().Yaw();
  world().StepFrames(30);
  EXPECT_TRUE(engine::NearlyEqual(position(), {0.5f, 0.4f, 3.0f}));
  EXPECT_FLOAT_EQ(boy().Yaw(), yaw);
}

TEST_F(Controller, TurnsTheBodyAndTiltsTheEyeWithinTheLimit) {
  Load(Floor(false) + "," + Boy({0.0f, 0.0f, 0.0f}));
  boy().turnInput = 1.0f;
  boy().lookInput = 1.0f;  // up
  world().StepFrames(30);  // 0.5 s: 60 degrees of turn and 45 of tilt
  EXPECT_NEAR(boy().Yaw(), 60.0f, 0.5f);
  EXPECT_NEAR(boy().Pitch(), -45.0f, 0.5f);
  EXPECT_GT(eye().Forward().y, 0.6f) << "a negative pitch looks up";
  world().StepFrames(60);
  EXPECT_NEAR(boy().Pitch(), -80.0f, 1e-3f);
  boy().lookInput = -1.0f;
  world().StepFrames(180);
  EXPECT_NEAR(boy().Pitch(), 80.0f, 1e-3f);
  // Only the body turns; the eye keeps no yaw of its own.
  EXPECT_NEAR(engine::WrapAngleSigned(engine::QuatToEuler(eye().GetLocalRotation()).y), 0.0f, 1e-3f);
}

TEST_F(Controller, WalkToFollowsTheMeshRoundAWall) {
  // A wall across the floor at x = 0 from z = -10 to z = 6: the way to the goal goes round
  // its end.
  Load(Floor(true) + "," + Wall("Wall", {0.0f, 1.0f, -2.0f}, {0.4f, 2.0f, 16.0f}, true) + "," + Boy({-5.0f, 0.0f, 0.0f}));
  const glm::vec3 goal{5.0f, 0.0f, 0.0f};
  boy().WalkTo(goal, 0.25f);
  EXPECT_TRUE(boy().IsWalking());
  ASSERT_GE(boy().PathCorners().size(), 2u);
  EXPECT_GT(boy().PathCorners().front().z, 6.0f) << "first turn beyond the wall's end";
  // Input does not steer a walk.
  SetAxis("Vertical", -1.0f);
  float crossedAt = -100.0f;
  const bool stopped = world().StepUntil(
      [&] {
        if (crossedAt < -99.0f && position().x > 0.0f) crossedAt = position().z;
        return !boy().IsWalking();
      },
      20.0);
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(boy().HasArrived());
  EXPECT_GT(crossedAt, 6.0f) << "never through the wall";
  EXPECT_LE(glm::distance(position(), goal), 0.25f + 1e-3f);
  EXPECT_GT(glm::distance(position(), goal), 0.2f) << "stops at the stop distance, not on the goal";
}

TEST_F(Controller, WalkToWithoutAMeshGoesStraightAndGivesUpWhenBlocked) {
  Load(Floor(false) + "," + Boy({-5.0f, 0.0f, 0.0f}));
  boy().WalkTo({5.0f, 0.0f, 1.0f}, 0.0f);
  world().StepFrames(60);
  EXPECT_NEAR(position().z, 2.0f / std::sqrt(101.0f), 0.01f) << "on the straight line";
  ASSERT_TRUE(WalkUntilStopped(10.0));
  EXPECT_TRUE(boy().HasArrived());
  EXPECT_LT(glm::distance(position(), glm::vec3(5.0f, 0.0f, 1.0f)), 1e-3f);

  Load(Floor(false) + "," + Wall("Wall", {0.0f, 1.0f, 0.0f}, {0.4f, 2.0f, 16.0f}, false) + "," + Boy({-5.0f, 0.0f, 0.0f}));
  engine::LogCapture log;
  boy().WalkTo({5.0f, 0.0f, 0.0f}, 0.1f);
  ASSERT_TRUE(WalkUntilStopped(10.0));
  EXPECT_FALSE(boy().HasArrived());
  EXPECT_NEAR(position().x, -0.5f, 0.01f) << "held a radius from the wall";
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning),
            std::vector<std::string>{"FirstPersonController on 'Boy': blocked on the way to (5.00, 0.00, 0.00)"});
}

TEST_F(Controller, WalkToReplansWhenTheBodyIsMovedAndStopsOnRequest) {
  Load(Floor(true) + "," + Boy({-5.0f, 0.0f, 0.0f}));
  boy().WalkTo({5.0f, 0.0f, 0.0f}, 0.1f);
  world().StepFrames(30);
  world().Find("Boy")->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
  ASSERT_TRUE(WalkUntilStopped(10.0));
  EXPECT_TRUE(boy().HasArrived());
  EXPECT_LE(glm::distance(position(), glm::vec3(5.0f, 0.0f, 0.0f)), 0.1f + 1e-3f);

  boy().WalkTo({-5.0f, 0.0f, 0.0f}, 0.1f);
  world().StepFrames(10);
  boy().StopWalking();
  const glm::vec3 here = position();
  world().StepFrames(10);
  EXPECT_FALSE(boy().IsWalking());
  EXPECT_FALSE(boy().HasArrived());
  EXPECT_TRUE(engine::NearlyEqual(position(), here));
}

TEST_F(Controller, LookAtPointsTheEyesForwardAxisAtTheTarget) {
  Load(Floor(false) + "," + Boy({1.0f, 0.0f, -2.0f}));
  // A small ball to hit at each point; the eye sits 0.2 ahead of the body's axis.
  engine::GameObject& ball = world().CreateObject("Ball");
  auto& sphere = ball.AddComponent<engine::SphereCollider>();
  sphere.radius = 0.05f;
  struct Case {
    glm::vec3 target;
  };
  const Case cases[] = {{{3.0f, 0.5f, 4.0f}}, {{-2.0f, 3.0f, -1.0f}}, {{1.0f, 1.5f, -7.0f}}, {{5.0f, 1.5f, -2.0f}}, {{1.3f, 0.2f, -1.5f}}};
  auto& physics = world().GetSystem<engine::PhysicsWorld>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target.x << ", " << c.target.y << ", " << c.target.z);
    ball.GetTransform().SetPosition(c.target);
    boy().LookAt(c.target);
    const auto hit = physics.Raycast(eye().GetPosition(), eye().Forward(), 50.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->GetGameObject(), &ball);
    EXPECT_NEAR(engine::QuatToEuler(world().Find("Boy")->GetTransform().GetRotation()).x, 0.0f, 1e-3f) << "the body stays upright";
  }
  // Straight overhead is beyond the limit: the eye stops at 80 degrees up.
  boy().LookAt(eye().GetPosition() + glm::vec3(0.0f, 5.0f, 0.01f));
  EXPECT_NEAR(boy().Pitch(), -80.0f, 1e-3f);
}

}  // namespace
