// The menu's turntable (one-finger drags) and the sky's rotation.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Input.h"
#include "game/app_shell/CharacterRotator.h"
#include "game/app_shell/SkyBoxRotator.h"
#include "support/TestWorld.h"

namespace {

// The world yaw of an object's forward axis, in degrees.
float Yaw(engine::GameObject& o) {
  const glm::vec3 f = o.GetTransform().Forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// One frame of touch input: the fingers held (id, x, y); an empty list lifts them all.
struct Frame {
  std::vector<engine::TouchPoint> held;
  bool cancel = false;
};

engine::TouchPoint F(int id, float x, float y) { return {id, {x, y}}; }

TEST(Turntable, OnlyOneMovingFingerTurnsIt) {
  struct Case {
    const char* name;
    std::vector<Frame> frames;
    float yaw;  // after the frames, from 0; 1 px at 60 frames a second turns -5/60 degrees
    bool dragging;
  };
  const std::vector<Case> cases = {
      {"a drag to the right turns negative", {{{F(0, 100, 50)}}, {{F(0, 160, 50)}}, {{F(0, 220, 50)}}}, -10.0f, true},
      {"a purely vertical drag turns nothing", {{{F(0, 100, 50)}}, {{F(0, 100, 250)}}, {{F(0, 100, 450)}}}, 0.0f, true},
      {"a touch that begins and ends without moving turns nothing", {{{F(0, 100, 50)}}, {{F(0, 100, 50)}}, {{}}}, 0.0f, false},
      {"a cancelled drag ends", {{{F(0, 100, 50)}}, {{F(0, 130, 50)}}, {{}, true}}, -2.5f, false},
      // The second finger freezes everything; when finger 0 goes on alone, its angle counts
      // from 112, its last position before finger 1 came down: (160 - 112) px.
      {"a second finger stops the turning",
       {{{F(0, 100, 50)}},
        {{F(0, 112, 50)}},
        {{F(0, 130, 50), F(1, 500, 50)}},
        {{F(0, 150, 50), F(1, 520, 50)}},
        {{F(0, 150, 50)}},
        {{F(0, 160, 50)}}},
       -(12.0f + 48.0f) * 5.0f / 60.0f,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld w;
    engine::GameObject& table = w->CreateObject("Turntable");
    auto& rotator = table.AddComponent<CharacterRotator>();
    auto& input = w->GetSystem<engine::InputSystem>();
    for (const Frame& f : c.frames) {
      if (f.cancel) {
        input.CancelTouches();
      } else {
        input.SetTouches(f.held);
      }
      w.Step();
    }
    EXPECT_NEAR(Yaw(table), c.yaw, 1e-3f);
    EXPECT_EQ(rotator.isDragging, c.dragging);
  }
}

TEST(Turntable, TurnsOnGameTime) {
  testing_support::TestWorld w;
  engine::GameObject& table = w->CreateObject("Turntable");
  table.AddComponent<CharacterRotator>().rotationSpeed = 2.0f;
  auto& input = w->GetSystem<engine::InputSystem>();
  input.SetTouches({F(0, 0, 0)});
  w.Step();
  w->GetTime().SetTimeScale(0.0f);
  input.SetTouches({F(0, -300, 0)});
  w.Step();
  EXPECT_NEAR(Yaw(table), 0.0f, 1e-4f) << "frozen time turns nothing";
  w->GetTime().SetTimeScale(1.0f);
  input.SetTouches({F(0, -330, 0)});
  w.Step(1);
  EXPECT_NEAR(Yaw(table), 2.0f * 30.0f / 60.0f, 1e-3f) << "measured from the frozen frame's position";
}

TEST(Sky, RotationIsTwiceTheGameTimeAndStandsStillWhileFrozen) {
  testing_support::TestWorld w;
  const auto scene = w.data.Write("sky.json", R"({"objects": [
      {"name": "Environment", "components": [
        {"type": "RenderSettings", "fields": {"skybox": {"name": "Sky", "floats": {"_Rotation": 0, "_Exposure": 1.3}}}},
        {"type": "SkyBoxRotator"}]}]})");
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(scene));
  engine::Material* sky = engine::RenderSettings::Skybox(*w);
  ASSERT_NE(sky, nullptr);
  struct Case {
    int frames;      // stepped before looking
    float timeScale;
    float rotation;  // degrees
  };
  // 1 s, then 1.5 s more at half speed, then 2 s frozen.
  for (const Case c : {Case{60, 1.0f, 2.0f}, Case{180, 0.5f, 5.0f}, Case{120, 0.0f, 5.0f}}) {
    w->GetTime().SetTimeScale(c.timeScale);
    w.Step(c.frames);
    EXPECT_NEAR(sky->GetFloat("_Rotation"), c.rotation, 1e-3f) << c.frames << " frames at " << c.timeScale;
  }
  EXPECT_FLOAT_EQ(sky->GetFloat("_Exposure"), 1.3f) << "other properties stay";

  // A scene without a sky: the rotator does nothing.
  const auto bare = w.data.Write("bare.json", R"({"objects": [{"name": "Sky", "components": [{"type": "SkyBoxRotator"}]}]})");
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(bare));
  EXPECT_EQ(engine::RenderSettings::Skybox(*w), nullptr);
  w.Step(10);
}

}  // namespace
