/*
 * Checks the link between scene files and the cinematics components. One test looks up types,
 * fields and methods by name in the registry and compares the defaults. The other loads a small
 * level from JSON and steps through it, so that a cut scene, its end event and a camera blend run
 * purely from what the file wires up.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/cinematics/CameraBrain.h"
#include "engine/cinematics/Outline.h"
#include "engine/cinematics/PlayableDirector.h"
#include "engine/cinematics/TimelineAsset.h"
#include "engine/cinematics/VirtualCamera.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

class CutSceneListener : public engine::Component {
 public:
  void Ended() { ++ended; }
  int ended = 0;
};

// The scene refers to the component by this registered string, not by the class name, and the
// event binding finds Ended because it is registered as a method here.
ENGINE_REGISTER_COMPONENT(CutSceneListener, "CinematicsTestListener") { t.Method("Ended", &CutSceneListener::Ended); }

TEST(CinematicsSceneData, FieldNamesAndDefaults) {
  struct Case {
    const char* type;
    const char* field;
    engine::Json defaultValue;
  };
  // Scene files use these names as they are spelled here, myvirtualCamera included. Renaming a
  // field or changing a default alters how levels that name it, or leave it out, are loaded.
  const Case cases[] = {
      {"TimelineAsset", "duration", 0.0},          {"TimelineAsset", "clips", engine::Json::array()},
      {"ActivationClip", "target", nullptr},       {"ActivationClip", "start", 0.0},
      {"ActivationClip", "end", 0.0},              {"PlayableDirector", "playableAsset", nullptr},
      {"PlayableDirector", "playOnAwake", false},  {"PlayableDirector", "stopped", engine::Json::array()},
      {"VirtualCamera", "priority", 10},           {"CameraBrain", "blendTime", 2.0},
      {"CameraBrain", "ignoreTimeScale", false},   {"Outline", "myvirtualCamera", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.type) + "." + k.field);
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(k.type);
    // Asserting ends the test before the null pointer would be used in the lookup that follows.
    ASSERT_NE(type, nullptr);
    const engine::FieldInfo* field = type->FindField(k.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->defaultValue, k.defaultValue);
  }
  const engine::TypeInfo* director = engine::TypeRegistry::Instance().Find("PlayableDirector");
  // Registering both methods makes them available by name, the way the event binding in the level
  // below names Ended.
  EXPECT_NE(director->FindMethod("Play"), nullptr);
  EXPECT_NE(director->FindMethod("Stop"), nullptr);
}

// A level as the game wires it: a cut scene played on wake whose end is bound in the
// scene, the scene camera below the director, a hint camera framed by an outline.
using engine::GameObject;

TEST(CinematicsSceneData, SceneFileWiresCutScenesAndCameras) {
  testing_support::TestWorld w;
  // References are paths from the root, with an optional component type after a colon. The
  // director names the Listener, which comes later in the file, so references have to resolve
  // whatever the order of the objects.
  const auto file = w.data.Write("level.json", R"({"objects": [{"name": "Level", "children": [
    {"name": "Cuts", "components": [{"type": "TimelineAsset", "fields": {"duration": 2,
       "clips": [{"target": "Level/Cut/Handler", "start": 0, "end": 1.5}]}}]},
    {"name": "Cut", "children": [{"name": "Handler", "active": false}]},
    {"name": "Director",
     "components": [{"type": "PlayableDirector", "fields": {"playableAsset": "Level/Cuts", "playOnAwake": true,
       "stopped": [{"target": "Level/Listener:CinematicsTestListener", "method": "Ended"}]}}],
     "children": [{"name": "Camera", "components": [{"type": "CameraBrain", "fields": {"blendTime": 1, "ignoreTimeScale": true}}]}]},
    {"name": "PlayerCamera", "position": [0, 1, 0], "components": [{"type": "VirtualCamera"}]},
    {"name": "HintCamera", "active": false, "position": [4, 2, 0],
     "components": [{"type": "VirtualCamera", "fields": {"priority": 30}}]},
    {"name": "Lamp", "components": [{"type": "Outline", "enabled": false, "fields": {"myvirtualCamera": "Level/HintCamera"}}]},
    {"name": "Listener", "components": [{"type": "CinematicsTestListener"}]}
  ]}]})");
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(file)) << w->Scenes().LastError();
  GameObject* handler = w->Find("Level/Cut/Handler");
  auto* director = w->Find("Level/Director")->GetComponent<engine::PlayableDirector>();
  auto* listener = w->Find("Level/Listener")->GetComponent<CutSceneListener>();
  auto* outline = w->Find("Level/Lamp")->GetComponent<engine::Outline>();
  GameObject* camera = w->Find("Level/Director/Camera");
  GameObject* hint = w->Find("Level/HintCamera");
  ASSERT_TRUE(handler && director && listener && outline && camera && hint);

  EXPECT_TRUE(handler->ActiveSelf());  // played on wake, clips at 0 on at once
  EXPECT_EQ(director->state(), engine::PlayState::Playing);
  // The clip ends at 1.5 s, 90 frames in, but the asset lasts 2 s. The handler is therefore off
  // while the end event waits for 30 more frames.
  w.Step(90);
  EXPECT_FALSE(handler->ActiveSelf());
  EXPECT_EQ(listener->ended, 0);
  w.Step(30);
  EXPECT_EQ(listener->ended, 1);
  EXPECT_EQ(director->state(), engine::PlayState::Stopped);

  EXPECT_FALSE(outline->IsEnabled());
  // The reference resolves even though the outline is disabled and the hint camera's object is
  // inactive.
  EXPECT_EQ(outline->myvirtualCamera.Get(), hint->GetComponent<engine::VirtualCamera>());
  EXPECT_EQ(camera->GetTransform().GetPosition(), glm::vec3(0, 1, 0));
  w->GetTime().SetTimeScale(0.0f);  // the brain was set to real time
  // The hint camera's priority of 30 beats the player camera's default of 10, so activating it
  // starts the blend.
  hint->SetActive(true);
  // The first step is the blend's time 0, so 60 steps cover 59/60 of the 1 s blend and the camera
  // is just short of the target. The next step lands exactly on it.
  w.Step(60);
  EXPECT_GT(glm::distance(camera->GetTransform().GetPosition(), glm::vec3(4, 2, 0)), 0.0f);
  w.Step();
  EXPECT_EQ(camera->GetTransform().GetPosition(), glm::vec3(4, 2, 0));
}

}  // namespace
