/*
 * Checks how a camera brain picks the live virtual camera and moves the scene camera onto it. The
 * tests switch virtual cameras on and off or change their priority, step the world, and compare
 * the scene camera's pose with the one expected at that moment of the blend. The brain acts during
 * a step, so a change shows in the scene camera after the next one. The first step after a switch
 * is the blend's time 0, which is why a two second blend needs 121 steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/cinematics/CameraBrain.h"
#include "engine/cinematics/CinematicsSystem.h"
#include "engine/cinematics/VirtualCamera.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

using engine::CameraBrain;
using engine::GameObject;
using engine::VirtualCamera;

// Near starts active at x 0 and Far inactive at x 100 with the higher priority. Activating Far
// therefore starts a blend, and the scene camera's x reads directly as a percentage of the way.
class Brain : public ::testing::Test {
 protected:
  Brain() {
    camera = &w->CreateObject("Camera");
    brain = &camera->AddComponent<CameraBrain>();
    near = &Camera("Near", 10, {0, 1, 0}, {0, 0, 0}, true);
    far = &Camera("Far", 20, {100, 1, 0}, {20, 90, 0}, false);
  }

  VirtualCamera& Camera(const std::string& name, int priority, glm::vec3 position, glm::vec3 euler, bool active) {
    GameObject& o = w->CreateObject(name);
    // The active state is set before the component is added, so a camera meant to start inactive
    // is not live for a moment during setup.
    o.SetActive(active);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles(euler);
    auto& vcam = o.AddComponent<VirtualCamera>();
    vcam.priority = priority;
    return vcam;
  }
  glm::vec3 CameraPosition() const { return camera->GetTransform().GetPosition(); }
  float DistanceTo(const VirtualCamera& vcam) const { return glm::distance(CameraPosition(), vcam.GetTransform().GetPosition()); }
  // Exactly on the camera's pose.
  void ExpectOn(const VirtualCamera& vcam) const {
    EXPECT_EQ(CameraPosition(), vcam.GetTransform().GetPosition());
    EXPECT_TRUE(engine::SameRotation(camera->GetTransform().GetRotation(), vcam.GetTransform().GetRotation(), 1e-6f));
  }

  testing_support::TestWorld w;
  GameObject* camera = nullptr;
  CameraBrain* brain = nullptr;
  VirtualCamera* near = nullptr;
  VirtualCamera* far = nullptr;
};

TEST_F(Brain, BlendsToTheNewLiveCameraOverTwoSecondsAndEndsExactlyOnIt) {
  w.Step();
  ExpectOn(*near);  // a new brain cuts to the live camera on its first frame
  EXPECT_FALSE(brain->IsBlending());

  far->GetGameObject().SetActive(true);
  w.Step();  // the blend's time 0
  EXPECT_EQ(brain->ActiveVirtualCamera(), far);
  EXPECT_TRUE(brain->IsBlending());
  ExpectOn(*near);

  w.Step(30);  // 0.5 s: eased in, behind a linear blend
  EXPECT_GT(CameraPosition().x, 0.0f);
  // A linear blend would be at 25 after a quarter of its time; the margin of 1 demands a visible
  // ease.
  EXPECT_LT(CameraPosition().x, 25.0f - 1.0f);
  w.Step(30);  // 1 s: half way
  EXPECT_NEAR(CameraPosition().x, 50.0f, 1e-3f);
  w.Step(48);  // 1.8 s
  EXPECT_GT(DistanceTo(*far), 0.1f);
  w.Step(11);  // 1.983 s
  EXPECT_GT(DistanceTo(*far), 0.0f);
  EXPECT_TRUE(brain->IsBlending());
  w.Step();  // 2 s
  ExpectOn(*far);
  EXPECT_FALSE(brain->IsBlending());

  // Once the blend has ended, the brain still follows the live camera, so a moved target is
  // matched on the next frame.
  far->GetTransform().SetPosition({100, 5, 7});
  w.Step();
  ExpectOn(*far);
}

TEST_F(Brain, BlendsBackToThePreviousCameraWhenTheLiveOneGoesOff) {
  far->GetGameObject().SetActive(true);
  w.Step();
  ExpectOn(*far);

  far->GetGameObject().SetActive(false);
  // One step for the blend's time 0 plus 60 frames makes 1 s, half of the blend.
  w.Step(61);
  EXPECT_EQ(brain->ActiveVirtualCamera(), near);
  EXPECT_NEAR(CameraPosition().x, 50.0f, 1e-3f);
  w.Step(60);
  ExpectOn(*near);
}

TEST_F(Brain, TiesGoToTheMostRecentlyActivatedCamera) {
  VirtualCamera& other = Camera("Other", 10, {0, 1, 50}, {0, 180, 0}, false);
  auto& system = w->GetSystem<engine::CinematicsSystem>();
  struct Case {
    const char* step;
    std::function<void()> action;
    VirtualCamera* live;
  };
  // The rows run in order and build on one another. Near keeps its priority of 11 from the fifth
  // row, so when Far goes off in the last one Near wins over Other, which has 10 but was activated
  // later.
  const Case cases[] = {
      {"only Near is live", [] {}, near},
      {"Other activated", [&] { other.GetGameObject().SetActive(true); }, &other},
      {"Near reactivated", [&] {
         near->GetGameObject().SetActive(false);
         near->GetGameObject().SetActive(true);
       }, near},
      {"Other re-enabled", [&] {
         other.SetEnabled(false);
         other.SetEnabled(true);
       }, &other},
      {"Near raised above", [&] { near->priority = 11; }, near},
      {"Far, higher still", [&] { far->GetGameObject().SetActive(true); }, far},
      {"Far disabled", [&] { far->SetEnabled(false); }, near},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.step);
    k.action();
    // The system gives the new live camera at once, before the step in which the brain takes it
    // over.
    EXPECT_EQ(system.LiveCamera(), k.live);
    w.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), k.live);
  }
}

TEST_F(Brain, WithNoLiveCameraTheCameraStaysAndBlendsToTheNextOne) {
  w.Step();
  near->GetGameObject().SetActive(false);
  w.Step(60);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  // With no live camera the scene camera keeps its last pose, and that pose is where the next
  // blend starts: half way from x 0 to x 100 is 50. It is a blend and not a cut, although the
  // active camera was null.
  EXPECT_EQ(CameraPosition(), glm::vec3(0, 1, 0));

  far->GetGameObject().SetActive(true);
  w.Step(61);
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_NEAR(CameraPosition().x, 50.0f, 1e-3f);
  w.Step(60);
  ExpectOn(*far);
}

// The first camera after every enable is a cut, and the pose set is the world pose even
// when the scene camera hangs below a moved and turned parent.
TEST_F(Brain, EachEnableStartsWithACutInWorldSpace) {
  GameObject& rig = w->CreateObject("Rig");
  rig.GetTransform().SetPosition({3, 0, -2});
  rig.GetTransform().SetEulerAngles({0, 30, 0});
  camera->GetTransform().SetParent(&rig.GetTransform());
  w.Step();
  // The comparison is approximate here because a world pose set under a turned parent passes
  // through the parent's transform and picks up rounding.
  EXPECT_TRUE(engine::NearlyEqual(CameraPosition(), near->GetTransform().GetPosition()));

  // Far becomes live while the brain is off. Enabling the brain must then put the camera on Far in
  // one step, without blending from Near's pose.
  camera->SetActive(false);
  far->GetGameObject().SetActive(true);
  w.Step();
  camera->SetActive(true);
  w.Step();
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_TRUE(engine::NearlyEqual(CameraPosition(), far->GetTransform().GetPosition()));
  EXPECT_TRUE(engine::SameRotation(camera->GetTransform().GetRotation(), far->GetTransform().GetRotation()));
}

TEST_F(Brain, BlendRunsOnGameTimeUnlessItIgnoresTheTimeScale) {
  struct Case {
    bool ignoreTimeScale;
    bool arrives;
  };
  for (const Case k : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(k.ignoreTimeScale ? "real time" : "game time");
    testing_support::TestWorld fresh;
    GameObject& cam = fresh->CreateObject("Camera");
    auto& b = cam.AddComponent<CameraBrain>();
    b.ignoreTimeScale = k.ignoreTimeScale;
    fresh->CreateObject("Near").AddComponent<VirtualCamera>();
    GameObject& farObject = fresh->CreateObject("Far");
    farObject.GetTransform().SetPosition({10, 0, 0});
    farObject.SetActive(false);
    farObject.AddComponent<VirtualCamera>().priority = 20;
    fresh.Step();
    fresh->GetTime().SetTimeScale(0.0f);
    farObject.SetActive(true);
    // These are enough steps for the full two seconds. At time scale 0 the game time blend stays
    // at its start, exactly on Near at the origin, while the real time one arrives.
    fresh.Step(121);
    EXPECT_EQ(cam.GetTransform().GetPosition(), k.arrives ? glm::vec3(10, 0, 0) : glm::vec3(0, 0, 0));
  }
}

TEST_F(Brain, BlendTracksATargetThatMoves) {
  w.Step();
  far->GetGameObject().SetActive(true);
  for (int frame = 0; frame <= 120; ++frame) {
    // The target moves before each step. By frame 60 it has moved 61 times, to z 30.5, so the
    // camera is expected at 15.25.
    far->GetTransform().SetPosition(far->GetTransform().GetPosition() + glm::vec3(0, 0, 0.5f));
    w.Step();
    // Half way in time is half way towards where the target is now, not where it was.
    if (frame == 60) {
      EXPECT_NEAR(CameraPosition().z, far->GetTransform().GetPosition().z / 2.0f, 1e-3f);
    }
  }
  ExpectOn(*far);
  EXPECT_FALSE(brain->IsBlending());
}

}  // namespace
