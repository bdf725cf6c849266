#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

using namespace physics_test;

namespace {

using Lines = std::vector<std::string>;

// A trigger box of size 2 at the origin; a solid ball (radius 0.5) that the tests walk
// along X frame by frame.
class Triggers : public ::testing::Test {
 protected:
  Triggers() {
    trigger = &AddBox(*w, "Zone", {0, 0, 0}, glm::vec3(2), 0, /*trigger=*/true);
    trigger->GetGameObject().AddComponent<TriggerLog>().lines = &lines;
    ball = &AddSphere(*w, "Ball", {-5, 0, 0});
    ball->GetGameObject().AddComponent<TriggerLog>().lines = &lines;
  }
  // Steps one frame with the ball at x.
  void StepAt(float x) {
    ball->GetTransform().SetPosition({x, 0, 0});
    w.Step();
  }
  void Walk(float from, float to, float step) {
    for (float x = from; step > 0 ? x <= to : x >= to; x += step) StepAt(x);
  }

  testing_support::TestWorld w;
  engine::BoxCollider* trigger = nullptr;
  engine::SphereCollider* ball = nullptr;
  Lines lines;
};

TEST_F(Triggers, WalkingThroughEntersOnceAndExitsOnce) {
  std::vector<std::pair<float, Lines>> frames;
  for (float x = -4.0f; x <= 4.0f; x += 0.25f) {
    lines.clear();
    StepAt(x);
    if (!lines.empty()) frames.emplace_back(x, lines);
  }
  ASSERT_EQ(frames.size(), 2u);
  // Touching from |x| <= 1.5 (box half size 1 plus radius 0.5).
  EXPECT_FLOAT_EQ(frames[0].first, -1.5f);
  EXPECT_EQ(frames[0].second, (Lines{"Zone enter Ball", "Ball enter Zone"}));
  EXPECT_FLOAT_EQ(frames[1].first, 1.75f);
  EXPECT_EQ(frames[1].second, (Lines{"Zone exit Ball", "Ball exit Zone"}));
}

TEST_F(Triggers, NothingForAColliderThatStaysOutside) {
  for (float z : {1.6f, 3.0f, 1.51f}) {
    ball->GetTransform().SetPosition({0, 0, z});
    w.Step(3);
  }
  EXPECT_TRUE(lines.empty());
}

TEST_F(Triggers, LeavingTheWorldInsideSendsNoExitAndComingBackEntersAgain) {
  struct Case {
    const char* name;
    void (*leave)(engine::SphereCollider&);
    void (*back)(engine::SphereCollider&);
  } cases[] = {
      {"object deactivated", [](engine::SphereCollider& c) { c.GetGameObject().SetActive(false); },
       [](engine::SphereCollider& c) { c.GetGameObject().SetActive(true); }},
      {"collider switched off", [](engine::SphereCollider& c) { c.SetEnabled(false); },
       [](engine::SphereCollider& c) { c.SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    lines.clear();
    StepAt(0.0f);
    EXPECT_EQ(lines, (Lines{"Zone enter Ball", "Ball enter Zone"})) << c.name;
    lines.clear();
    c.leave(*ball);
    w.Step();
    StepAt(-5.0f);  // moved out while away: still nothing
    EXPECT_TRUE(lines.empty()) << c.name;
    StepAt(0.0f);
    c.back(*ball);
    w.Step();
    EXPECT_EQ(lines, (Lines{"Zone enter Ball", "Ball enter Zone"})) << c.name;
    lines.clear();
    StepAt(-5.0f);
    EXPECT_EQ(lines, (Lines{"Zone exit Ball", "Ball exit Zone"})) << c.name;
  }
}

TEST_F(Triggers, DestroyedInsideSendsNoExit) {
  StepAt(0.0f);
  lines.clear();
  w->Destroy(ball->GetGameObject());
  w.Step(2);
  EXPECT_TRUE(lines.empty());
  // The same for the trigger's own removal: the other side hears nothing either.
  auto& other = AddSphere(*w, "Other", {0, 0, 0});
  other.GetGameObject().AddComponent<TriggerLog>().lines = &lines;
  w.Step();
  EXPECT_EQ(lines, (Lines{"Zone enter Other", "Other enter Zone"}));
  lines.clear();
  trigger->GetGameObject().SetActive(false);
  w.Step();
  EXPECT_TRUE(lines.empty());
}

TEST_F(Triggers, TwoTriggersDoNotReportEachOther) {
  auto& second = AddSphere(*w, "Zone2", {0.5f, 0, 0}, 1.0f, 0, /*trigger=*/true);
  second.GetGameObject().AddComponent<TriggerLog>().lines = &lines;
  w.Step(2);
  EXPECT_TRUE(lines.empty());
  StepAt(0.0f);  // the ball is inside both: each trigger reports it, in creation order
  EXPECT_EQ(lines, (Lines{"Zone enter Ball", "Ball enter Zone", "Zone2 enter Ball", "Ball enter Zone2"}));
}

TEST_F(Triggers, TurningIntoATriggerTakesEffectAtTheNextFrame) {
  StepAt(0.0f);
  lines.clear();
  ball->isTrigger = true;  // now two triggers: the pair ends without an exit
  w.Step();
  EXPECT_TRUE(lines.empty());
  ball->isTrigger = false;
  w.Step();
  EXPECT_EQ(lines, (Lines{"Zone enter Ball", "Ball enter Zone"}));
}

// A callback that switches another collider off: that collider's pending callbacks of
// the same frame are dropped, and it never exits.
struct Deactivator : engine::Component {
  engine::GameObject* victim = nullptr;
  void OnTriggerEnter(engine::Collider&) override {
    if (victim) victim->SetActive(false);
    victim = nullptr;
  }
};

TEST_F(Triggers, CallbacksThatDeactivateOtherCollidersAreRespected) {
  auto& late = AddSphere(*w, "Late", {0.5f, 0, 0});
  late.GetGameObject().AddComponent<TriggerLog>().lines = &lines;
  trigger->GetGameObject().AddComponent<Deactivator>().victim = &late.GetGameObject();
  StepAt(0.0f);  // Ball (created first) enters first; its callback takes Late out
  EXPECT_EQ(lines, (Lines{"Zone enter Ball", "Ball enter Zone"}));
  lines.clear();
  Walk(-5.0f, -5.0f, 1.0f);
  EXPECT_EQ(lines, (Lines{"Zone exit Ball", "Ball exit Zone"}));
}

TEST_F(Triggers, ACallbackThatThrowsIsLoggedAndOthersStillRun) {
  struct Thrower : engine::Component {
    void OnTriggerEnter(engine::Collider&) override { throw std::runtime_error("boom"); }
  };
  trigger->GetGameObject().AddComponent<Thrower>();
  engine::LogCapture log;
  StepAt(0.0f);
  EXPECT_EQ(lines, (Lines{"Zone enter Ball", "Ball enter Zone"}));
  EXPECT_EQ(log.Lines(engine::LogLevel::Error), (Lines{"Exception in Component.OnTriggerEnter on 'Zone': boom"}));
}

TEST_F(Triggers, MovingTriggerFindsStandingColliders) {
  // A trigger that moves (a child of a moving object) over colliders that stand still.
  ball->GetTransform().SetPosition({10, 0, 0});
  engine::GameObject& carrier = w->CreateObject("Carrier");
  trigger->GetTransform().SetParent(&carrier.GetTransform());
  w.Step();
  lines.clear();
  carrier.GetTransform().SetPosition({9, 0, 0});
  w.Step();
  EXPECT_EQ(lines, (Lines{"Zone enter Ball", "Ball enter Zone"}));
}

}  // namespace

namespace {

// Pairs of shapes just inside and just outside contact, as a trigger and a solid collider.
struct ShapeSpec {
  enum Kind { Box, Sphere, Capsule } kind;
  glm::vec3 position;
  glm::vec3 euler;
  float size;       // box edge, sphere or capsule radius
  float height;     // capsule
  int direction;    // capsule
};

void Build(engine::World& w, const char* name, const ShapeSpec& s, bool trigger) {
  engine::GameObject& o = w.CreateObject(name);
  o.GetTransform().SetPosition(s.position);
  o.GetTransform().SetEulerAngles(s.euler);
  engine::Collider* c = nullptr;
  switch (s.kind) {
    case ShapeSpec::Box: {
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.size = glm::vec3(s.size);
      c = &box;
      break;
    }
    case ShapeSpec::Sphere: {
      auto& sphere = o.AddComponent<engine::SphereCollider>();
      sphere.radius = s.size;
      c = &sphere;
      break;
    }
    case ShapeSpec::Capsule: {
      auto& capsule = o.AddComponent<engine::CapsuleCollider>();
      capsule.radius = s.size;
      capsule.height = s.height;
      capsule.direction = s.direction;
      c = &capsule;
      break;
    }
  }
  c->isTrigger = trigger;
}

TEST(TriggerShapes, ContactBoundaries) {
  const glm::vec3 none(0.0f);
  const float diagonal = std::sqrt(2.0f);
  struct Case {
    const char* name;
    ShapeSpec trigger;
    ShapeSpec solid;
    bool touches;
  } cases[] = {
      // Two unit cubes turned so that their edges cross (about Z and about X): only the
      // edge-by-edge axis separates them, at a height of sqrt(2).
      {"crossed edges, touching", {ShapeSpec::Box, none, {0, 0, 45}, 1, 0, 0}, {ShapeSpec::Box, {0, diagonal - 0.005f, 0}, {45, 0, 0}, 1, 0, 0}, true},
      {"crossed edges, apart", {ShapeSpec::Box, none, {0, 0, 45}, 1, 0, 0}, {ShapeSpec::Box, {0, diagonal + 0.005f, 0}, {45, 0, 0}, 1, 0, 0}, false},
      // A standing capsule next to a box's vertical edge, along the diagonal.
      {"capsule at box edge, touching", {ShapeSpec::Box, none, none, 2, 0, 0}, {ShapeSpec::Capsule, {1.35f, 0, 1.35f}, none, 0.5f, 2, 1}, true},
      {"capsule at box edge, apart", {ShapeSpec::Box, none, none, 2, 0, 0}, {ShapeSpec::Capsule, {1.36f, 0, 1.36f}, none, 0.5f, 2, 1}, false},
      // A capsule lying on a box.
      {"capsule on box", {ShapeSpec::Capsule, {0, 1.5f, 0}, none, 0.5f, 4, 0}, {ShapeSpec::Box, none, none, 2, 0, 0}, true},
      {"capsule over box", {ShapeSpec::Capsule, {0, 1.51f, 0}, none, 0.5f, 4, 0}, {ShapeSpec::Box, none, none, 2, 0, 0}, false},
      // Two crossing capsules, one above the other.
      {"crossing capsules, touching", {ShapeSpec::Capsule, none, none, 0.5f, 3, 0}, {ShapeSpec::Capsule, {0, 1.0f, 0}, none, 0.5f, 3, 2}, true},
      {"crossing capsules, apart", {ShapeSpec::Capsule, none, none, 0.5f, 3, 0}, {ShapeSpec::Capsule, {0, 1.01f, 0}, none, 0.5f, 3, 2}, false},
      // A ball on a standing capsule's cap.
      {"ball on cap", {ShapeSpec::Capsule, none, none, 0.5f, 2, 1}, {ShapeSpec::Sphere, {0, 1.5f, 0}, none, 0.5f, 0, 0}, true},
      {"ball over cap", {ShapeSpec::Capsule, none, none, 0.5f, 2, 1}, {ShapeSpec::Sphere, {0, 1.51f, 0}, none, 0.5f, 0, 0}, false},
      // A ball at a box's corner.
      {"ball at corner", {ShapeSpec::Sphere, {1.28f, 1.28f, 1.28f}, none, 0.5f, 0, 0}, {ShapeSpec::Box, none, none, 2, 0, 0}, true},
      {"ball off corner", {ShapeSpec::Sphere, {1.3f, 1.3f, 1.3f}, none, 0.5f, 0, 0}, {ShapeSpec::Box, none, none, 2, 0, 0}, false},
  };
  for (const Case& c : cases) {
    testing_support::TestWorld w;
    Lines lines;
    Build(*w, "T", c.trigger, true);
    w->Find("T")->AddComponent<TriggerLog>().lines = &lines;
    Build(*w, "S", c.solid, false);
    w.Step();
    EXPECT_EQ(lines, c.touches ? Lines{"T enter S"} : Lines{}) << c.name;
  }
}

}  // namespace
