// Loads the game's real scene files (assets/scenes) and checks the structure the game's
// code relies on: what is hidden as loaded, the panel and state lists, the player objects,
// the camera arrangement, the per-level tables, the navigation mesh and the safe spots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/cinematics/CameraBrain.h"
#include "engine/cinematics/Outline.h"
#include "engine/cinematics/PlayableDirector.h"
#include "engine/cinematics/TimelineAsset.h"
#include "engine/cinematics/VirtualCamera.h"
#include "engine/controller/FirstPersonController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/System.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/app_shell/SmoothLoading.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/DadAi.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/MomAi.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/PlayerInteraction.h"
#include "game/level_play/ReferenceManager.h"
#include "game/level_play/ResumeFinalEventListener.h"
#include "game/level_play/Timer.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// Loads the built scenes by build index into fresh test worlds and compares them with expected
// object paths, table sizes, distances and flow steps. Gameplay tests start from one fixture that
// writes a save, attaches a probe and loads the scene, so the probe holds the state before waking
// and the world the state after it. Some tests read that structure or measure on the navigation
// mesh, while others step time and play the flow by moving the boy. The registry and the current
// level script are reached through statics, so a successful gameplay load has to come before the
// helpers that use them.
constexpr int kBoot = 0;
constexpr int kMenu = 1;
constexpr int kGameplay = 2;

// Records every object's own active flag at the moment a scene's objects exist and none
// of them has woken yet: the scene "as loaded".
class AsLoadedProbe final : public engine::System {
 public:
  using engine::System::System;
  // ActiveSelf is the object's own flag and ignores its parents, so a child of a hidden panel can
  // still be recorded as active. Entries are keyed by full path, and two objects with the same
  // path would share one entry.
  void OnSceneLoaded(int sceneId) override {
    for (engine::GameObject* o : GetWorld().ObjectsInScene(sceneId)) activeSelf[o->Path()] = o->ActiveSelf();
  }
  std::map<std::string, bool> activeSelf;
};

// Puts each message on its own indented line, so that the list reads well when streamed after a
// failed check. The result is empty when no error was logged.
std::string Errors(const engine::LogCapture& log) {
  std::string out;
  for (const auto& line : log.Lines(engine::LogLevel::Error)) out += "\n  " + line;
  return out;
}

// Throws instead of returning null, so callers can chain on the reference, and GoogleTest reports
// the exception with the missing path as a failure of the running test. The lookup has to reach
// inactive objects too, because callers ask for the level that is not being played.
engine::GameObject& Object(engine::World& w, const std::string& path) {
  engine::GameObject* o = w.Find(path);
  if (!o) throw std::runtime_error("no object " + path);
  return *o;
}

glm::vec3 PositionOf(engine::World& w, const std::string& path) { return Object(w, path).GetTransform().GetPosition(); }

// The gameplay scene loaded with a saved level; the scene as loaded is kept by the probe.
struct Gameplay {
  TestWorld w;
  // Points at a system that belongs to the world, so it is valid only as long as w is.
  AsLoadedProbe* probe = nullptr;
  // As a member it exists before the constructor's body runs, so messages logged during the load
  // are captured as well.
  engine::LogCapture log;
  // An ASSERT cannot be used in a constructor because it returns from the function, so the result
  // is kept here and each test asserts it before touching the registry.
  bool loaded = false;

  // The order matters: the save must be written before the load for the scene to start in that
  // level, and the probe must be in the world before the load to be told of it. The selected level
  // stays 0 in both cases, so currentLevel decides: Gameplay(1) starts Wexhollow.
  explicit Gameplay(int savedLevel) {
    w.data.Write(SaveAndLoadSystem::kFileName,
                 "{\"selectedLevel\": 0, \"currentLevel\": " + std::to_string(savedLevel) + "}");
    probe = &w->GetSystem<AsLoadedProbe>();
    loaded = w->Scenes().LoadSceneNow(kGameplay);
  }
  // Dereferences the static instance unchecked, so it may be called only after a successful load.
  ReferenceManager& Registry() { return *ReferenceManager::Instance; }
  // The root must be a child of Levels that carries a LevelScripts. It works for the inactive
  // level as well, which lets one load check the tables of both.
  LevelScripts& Level(const char* root) {
    return *Object(*w, std::string("Levels/") + root).GetComponent<LevelScripts>();
  }
};

TEST(SceneFiles, EveryBuildSceneLoadsAndRunsWithoutErrors) {
  // Each index gets a world of its own, so the services found below come from that scene and not
  // from one loaded earlier.
  for (int index : {kBoot, kMenu, kGameplay}) {
    SCOPED_TRACE("build index " + std::to_string(index));
    TestWorld w;
    engine::LogCapture log;
    ASSERT_TRUE(w->Scenes().LoadSceneNow(index)) << w->Scenes().LastError();
    // Half a second of frames, so that errors from the first updates are caught as well as those
    // from loading and waking.
    w.Step(30);
    EXPECT_FALSE(log.HasErrors()) << Errors(log);
    // Every scene brings the kept services.
    EXPECT_TRUE(SaveAndLoadSystem::Instance);
    ASSERT_TRUE(Quillmere::SoundManager::instance);
    EXPECT_TRUE(Quillmere::SoundManager::instance->masterMixer);
  }
}

TEST(SceneFiles, MenuSplashCanvasHasItsStatesAndARestingLoadingScreen) {
  TestWorld w;
  engine::LogCapture log;
  ASSERT_TRUE(w->Scenes().LoadSceneNow(kMenu)) << w->Scenes().LastError();
  ASSERT_TRUE(CanvasScriptSplash::instance);
  CanvasScriptSplash& splash = *CanvasScriptSplash::instance;
  // The size is asserted because the loop below indexes entries 0 to 4 directly.
  ASSERT_EQ(splash.canvasState.size(), 5u);
  for (const auto& panel : splash.canvasState) EXPECT_TRUE(panel);
  EXPECT_EQ(splash.currentStats, CanvasStats::MainScreen);
  // Exactly one panel may be active, the one whose index equals the MainScreen value; the other
  // four must be off.
  for (int state = 0; state < 5; ++state)
    EXPECT_EQ(splash.canvasState[state]->ActiveSelf(), state == static_cast<int>(CanvasStats::MainScreen)) << state;
  ASSERT_TRUE(splash.loading);
  ASSERT_TRUE(splash.loading->bg);
  EXPECT_EQ(splash.loading->bg->anchoredPosition, glm::vec2(0.0f, 1450.0f));
  EXPECT_TRUE(splash.loading->progressBar);
  EXPECT_FALSE(log.HasErrors()) << Errors(log);
}

TEST(SceneFiles, GameplayHidesWhatTheCodeShowsLater) {
  Gameplay g(0);
  ASSERT_TRUE(g.loaded) << g.w->Scenes().LastError();
  // The snapshot predates waking, so Levels/Pilot counts as hidden here even though saved level 0
  // switches it on during the load. Asking the world instead would give the later state.
  const auto& asLoaded = g.probe->activeSelf;
  ASSERT_FALSE(asLoaded.empty());
  // Objects shown only by code: level roots (the level manager), cut-scene brackets and
  // cameras (the cut-scene player), hint cameras (the hint), checkpoint volumes, the
  // countdown's key and panel, the banner, the back door that the tennis ball brings.
  const char* hidden[] = {"Levels/Pilot",
                          "Levels/Wexhollow",
                          "Levels/Pilot/CutScenes/CutSceneHandler",
                          "Levels/Wexhollow/CutScenes/CutSceneHandler",
                          "Levels/Pilot/CutScenes/IntroCam",
                          "Levels/Wexhollow/CutScenes/DriveAwayCam",
                          "Levels/Wexhollow/Flow/PorchCheckPoint",
                          "Levels/Wexhollow/Flow/CarCheckPoint",
                          "Levels/Pilot/Items/GateKey",
                          "GameCanvas/TimerPanel",
                          "GameCanvas/InstructionBanner",
                          "Levels/Wexhollow/Doors/BackDoorHinge/BackDoor",
                          "CutSceneCharacter",
                          "HidingSpotMarkers",
                          "GameCanvas/Templates"};
  for (const char* path : hidden) {
    // Checked before at(), which would throw on an unknown path; this way a renamed or removed
    // object is reported by its path.
    ASSERT_TRUE(asLoaded.count(path)) << path;
    EXPECT_FALSE(asLoaded.at(path)) << path;
  }
  // The countdown runs from its first frame, so it is active itself and waits for its panel.
  EXPECT_TRUE(asLoaded.at("GameCanvas/TimerPanel/Timer"));
  // Its parent Templates is in the hidden list above, yet the button's own flag is on. Both can
  // hold because the snapshot stores own flags.
  EXPECT_TRUE(asLoaded.at("GameCanvas/Templates/InventoryButton"));
  // Matching on a piece of the path covers the hint cameras of both levels without listing them.
  // That the levels have enough hints is checked through their hint tables in another test.
  for (const auto& [path, active] : asLoaded) {
    if (path.find("/HintCameras/HintCam_") != std::string::npos) {
      EXPECT_FALSE(active) << path;
    }
  }
  // Only the Controls panel shows at start, matching currentState.
  const char* panels[] = {"Controls",  "Win",    "Lose",       "Pause", "Objectives",
                          "FadePanel", "Caught", "TakingHint", "Resume"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(asLoaded.at(std::string("GameCanvas/") + panels[i]), i == 0) << panels[i];
}

TEST(SceneFiles, GameplayRegistryCanvasAndPlayerAreWired) {
  Gameplay g(0);
  ASSERT_TRUE(g.loaded) << g.w->Scenes().LastError();
  ReferenceManager& r = g.Registry();
  // The references have different types, so each is turned into a bool to fit one list.
  for (bool set : {static_cast<bool>(r.playerInteraction), static_cast<bool>(r.gamePlayCanvasManager),
                   static_cast<bool>(r.pickableManager), static_cast<bool>(r.levelManager),
                   static_cast<bool>(r.playableDirector), static_cast<bool>(r.boyCaughtEventListener),
                   static_cast<bool>(r.objectivePanel), static_cast<bool>(r.inventory),
                   static_cast<bool>(r.inventoryAnim), static_cast<bool>(r.cutsceneCharacterOnbject)})
    EXPECT_TRUE(set);

  // Nine panels, each named after its state.
  GamePlayCanvasManager& canvas = *r.gamePlayCanvasManager;
  const char* panels[] = {"Controls",  "Win",    "Lose",       "Pause", "Objectives",
                          "FadePanel", "Caught", "TakingHint", "Resume"};
  ASSERT_EQ(canvas.AllUiPanel.size(), 9u);
  // The position counts as well as the name: slot 3 must hold Pause, for example, so swapping two
  // panels fails even though all nine are present.
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(canvas.AllUiPanel[i]) << i;
    EXPECT_EQ(canvas.AllUiPanel[i]->GetName(), panels[i]);
  }
  EXPECT_TRUE(canvas.customUIButton && canvas.timerPanel && canvas.instructionPanelEventListener && canvas.timer);

  // Five splash states; the gameplay scene's MainScreen is the state without overlay.
  ASSERT_TRUE(CanvasScriptSplash::instance);
  ASSERT_EQ(CanvasScriptSplash::instance->canvasState.size(), 5u);
  for (const auto& panel : CanvasScriptSplash::instance->canvasState) EXPECT_TRUE(panel);
  EXPECT_EQ(CanvasScriptSplash::instance->loading->bg->anchoredPosition, glm::vec2(0.0f, 1450.0f));

  // Player objects: entry 1 the body with the boy's own collider, entry 2 the rig holding
  // the eye whose forward axis is the view ray.
  ASSERT_GE(r.playerObject.size(), 3u);
  for (const auto& o : r.playerObject) EXPECT_TRUE(o);
  engine::GameObject& body = *r.playerObject[1];
  EXPECT_NE(body.GetComponent<engine::Collider>(), nullptr);
  // Compares addresses, so the eye's direct parent must be the very object in entry 2 and not one
  // that merely looks like it.
  EXPECT_EQ(&r.playerInteraction->GetGameObject().GetTransform().GetParent()->GetGameObject(), &*r.playerObject[2]);
  // The mother must watch the same body that the play-through helpers move. Otherwise the boy
  // could be placed in front of her without her code noticing him.
  EXPECT_EQ(&Object(*g.w, "Levels/Pilot/Parents/Mom").GetComponent<MomAi>()->boy->GetGameObject(), &body);

  // The cut-scene player's first child is the scene camera.
  const auto& children = r.playableDirector->GetGameObject().GetTransform().Children();
  ASSERT_FALSE(children.empty());
  // Sibling order matters here: a camera brain on a later child does not satisfy this check.
  EXPECT_NE(children.front()->GetGameObject().GetComponent<engine::CameraBrain>(), nullptr);
}

TEST(SceneFiles, LevelTablesHaveTheEntriesTheFlowReads) {
  Gameplay g(0);
  ASSERT_TRUE(g.loaded) << g.w->Scenes().LastError();
  struct Case {
    const char* root;
    std::vector<int> texts;
    std::vector<int> cutScenes;
    std::size_t minHints;
  };
  // The lists name the indices that must be filled, and gaps are allowed. Wexhollow's cut scenes
  // 0, 4, 5 and 6 need a table of at least seven entries, while slots 1 to 3 are not looked at.
  const Case cases[] = {
      {"Pilot", {0, 1, 2, 3, 4, 6}, {0}, 8},
      {"Wexhollow", {0, 1, 2, 6}, {0, 4, 5, 6}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    LevelScripts& level = g.Level(c.root);
    for (int i : c.texts) {
      // Bounds come first because the next line indexes the table: text 6 passes only when there
      // are seven or more entries.
      ASSERT_LT(i, static_cast<int>(level.objectives.size()));
      EXPECT_FALSE(level.objectives[i].empty()) << i;
    }
    for (int i : c.cutScenes) {
      ASSERT_LT(i, static_cast<int>(level.timelineAssets.size()));
      ASSERT_TRUE(level.timelineAssets[i]) << i;
      engine::TimelineAsset& asset = *level.timelineAssets[i];
      EXPECT_GT(asset.duration, 0.0);
      // The level's cut-scene bracket is switched on for the whole cut scene.
      const bool bracketed =
          std::any_of(asset.clips.begin(), asset.clips.end(), [&](const engine::ActivationClip& clip) {
            // One single clip has to span the whole asset. For a 6 second cut scene, a clip from 0
            // to 6 passes, but two clips from 0 to 3 and 3 to 6 do not. The target is tested first
            // because a clip may have none.
            return clip.target && clip.target->GetName() == "CutSceneHandler" && clip.start <= 0.0 &&
                   clip.end >= asset.duration;
          });
      EXPECT_TRUE(bracketed) << i;
    }
    ASSERT_GE(level.levelHintObjects.size(), c.minHints);
    for (std::size_t i = 0; i < level.levelHintObjects.size(); ++i) {
      ASSERT_TRUE(level.levelHintObjects[i]) << i;
      const auto& camera = level.levelHintObjects[i]->myvirtualCamera;
      ASSERT_TRUE(camera) << i;
      // Read after the load, so this also shows that waking the level did not switch a hint camera
      // on.
      EXPECT_FALSE(camera->GetGameObject().ActiveSelf()) << i;
      EXPECT_GT(camera->priority, 10) << i;
    }
    EXPECT_TRUE(level.levelPosition);
    EXPECT_TRUE(level.extraPlayerPosition);
  }
  EXPECT_TRUE(g.Level("Pilot").momAi);
  LevelScripts& wexhollow = g.Level("Wexhollow");
  EXPECT_TRUE(wexhollow.dadAi && wexhollow.checkPoint && wexhollow.carCheckPoint);

  // The Resume panel is hidden as loaded, but its component can still be fetched and its tables
  // read.
  auto* resume = Object(*g.w, "GameCanvas/Resume").GetComponent<ResumeFinalEventListener>();
  ASSERT_NE(resume, nullptr);
  // Both sizes are asserted because the loop reads the two tables side by side with one index, 0
  // to 7.
  ASSERT_EQ(resume->checkPoint.size(), 8u);
  ASSERT_EQ(resume->checkPointLevel2.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_TRUE(resume->checkPoint[i] && resume->checkPointLevel2[i]) << i;
  EXPECT_TRUE(resume->pickableToGive);
}

TEST(SceneFiles, NavigationMeshJoinsTheSpotsTheFlowWalksBetween) {
  Gameplay g(0);
  ASSERT_TRUE(g.loaded) << g.w->Scenes().LastError();
  auto& nav = g.w->GetSystem<engine::NavMeshSystem>();
  // Checked before the explicit build below, so the mesh found here must come from loading the
  // scene.
  ASSERT_TRUE(nav.HasMesh(g.w->Scenes().ActiveSceneId()));
  // Only the level played has its house built; build both to check the other one too.
  ASSERT_TRUE(nav.Build(g.w->Scenes().ActiveSceneId()));
  // Walks the flow needs: both floors, the stairs, the doorways, the gardens.
  struct Route {
    const char* name;
    const char* from;
    const char* to;
  };
  const Route routes[] = {
      {"Pilot: boy's room to the kitchen", "Levels/Pilot/Spots/StartPosition", "Levels/Pilot/ResumePoints/CheckPoint3"},
      {"Pilot: boy's room to the piano", "Levels/Pilot/Spots/StartPosition", "Levels/Pilot/Spots/PianoHideSpot"},
      {"Pilot: piano to the garden gate", "Levels/Pilot/Spots/PianoHideSpot", "Levels/Pilot/Spots/GardenGateSpot"},
      {"Pilot: mother to the TV", "Levels/Pilot/Spots/MomIdleSpot", "Levels/Pilot/Spots/TVSpot"},
      {"Wexhollow: boy's room to the ball", "Levels/Wexhollow/Spots/StartPosition",
       "Levels/Wexhollow/ResumePoints/CheckPoint1"},
      {"Wexhollow: hall to the porch", "Levels/Wexhollow/Spots/ExtraPlayerPosition",
       "Levels/Wexhollow/ResumePoints/CheckPoint4"},
      {"Wexhollow: piano to the car", "Levels/Wexhollow/Spots/PianoHideSpot",
       "Levels/Wexhollow/ResumePoints/CheckPoint7"},
      {"Wexhollow: father back to the TV", "Levels/Wexhollow/Spots/DogStartPoint", "Levels/Wexhollow/Spots/TVSpot"},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    const glm::vec3 from = PositionOf(*g.w, r.from);
    const glm::vec3 to = PositionOf(*g.w, r.to);
    // Having a value is not enough: a route can be found that ends short of its goal, so
    // completeness and the end point are checked separately.
    const auto path = nav.CalculatePath(from, to);
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->complete);
    // The path ends on the mesh, while a marker may sit a little off it. A marker 0.2 away passes;
    // one 0.5 away, inside furniture for example, fails.
    EXPECT_LT(glm::distance(path->destination, to), 0.35f);
  }
}

// The build bakes both houses' meshes; whichever level is played, and with both switched
// on, every mesh is loaded, none built, and each gives the paths a build gives.
TEST(SceneFiles, BothHousesUseTheMeshesTheBuildBaked) {
  for (int level : {0, 1}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Gameplay g(level);
    ASSERT_TRUE(g.loaded) << g.w->Scenes().LastError();
    // Saved level 0 leaves Wexhollow inactive and saved level 1 leaves Pilot inactive, so the
    // other one is switched on to have both houses present.
    Object(*g.w, level == 0 ? "Levels/Wexhollow" : "Levels/Pilot").SetActive(true);
    // Gives the navigation system frames in which to take in the house just switched on, before
    // its counters are read.
    g.w.Step(2);
    auto& nav = g.w->GetSystem<engine::NavMeshSystem>();
    // Must be read before the explicit Build below, which raises the count. Zero here means that
    // loading and switching on a house fell back to no build.
    EXPECT_EQ(nav.BuildCount(), 0) << "baked in " << nav.BakedFolder();
    EXPECT_EQ(nav.BakedCount(), 2);
    const glm::vec3 pilotFrom = PositionOf(*g.w, "Levels/Pilot/Spots/MomIdleSpot");
    const glm::vec3 pilotTo = PositionOf(*g.w, "Levels/Pilot/Spots/TVSpot");
    const glm::vec3 wexFrom = PositionOf(*g.w, "Levels/Wexhollow/Spots/DogStartPoint");
    const glm::vec3 wexTo = PositionOf(*g.w, "Levels/Wexhollow/Spots/TVSpot");
    // The baked paths are taken before the build, since afterwards the same queries run on the
    // built meshes and there would be nothing to compare.
    const auto pilotBaked = nav.CalculatePath(pilotFrom, pilotTo);
    const auto wexBaked = nav.CalculatePath(wexFrom, wexTo);
    ASSERT_TRUE(pilotBaked && wexBaked);
    ASSERT_TRUE(nav.Build(g.w->Scenes().ActiveSceneId()));
    // One build per house, and both are active by now.
    EXPECT_EQ(nav.BuildCount(), 2);
    // Corners are compared exactly, without a tolerance, so the baked mesh must lead to the same
    // floats as the built one.
    EXPECT_EQ(nav.CalculatePath(pilotFrom, pilotTo)->corners, pilotBaked->corners);
    EXPECT_EQ(nav.CalculatePath(wexFrom, wexTo)->corners, wexBaked->corners);
  }
}

// Shortest distance from a point to a polyline, height included. The list must not be empty; with
// a single corner the loop is skipped and the result is the distance to that corner.
float DistanceToPath(const glm::vec3& p, const std::vector<glm::vec3>& corners) {
  float best = glm::distance(p, corners.front());
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const glm::vec3 a = corners[i - 1], b = corners[i];
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Projects p onto the segment and clamps to its ends. With a at the origin, b at (4, 0, 0) and
    // p at (6, 0, 3), t is 24 / 16 = 1.5, clamped to 1, so the distance is about 3.61 to b and not
    // 3 to the endless line. Two equal corners would divide by zero, hence the length test.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::distance(p, a + t * ab));
  }
  return best;
}

TEST(SceneFiles, HidingSpotsStayOutOfTheParentsReach) {
  Gameplay g(0);
  ASSERT_TRUE(g.loaded) << g.w->Scenes().LastError();
  auto& nav = g.w->GetSystem<engine::NavMeshSystem>();
  ASSERT_TRUE(nav.Build(g.w->Scenes().ActiveSceneId()));  // both houses, not only the level played
  // The mother's detection range plus a margin of 0.5, used for the father's cases as well. With a
  // range of 2, a spot would have to be more than 2.5 away.
  const float reach = Object(*g.w, "Levels/Pilot/Parents/Mom").GetComponent<MomAi>()->detectionRange + 0.5f;
  struct Case {
    const char* name;
    const char* walkFrom;  // the parent's walk (or spot, when both ends are the same)
    const char* walkTo;
    const char* safe;  // a spot where the boy waits meanwhile
  };
  const Case cases[] = {
      {"Pilot: piano vs the mother's walk to the TV", "Levels/Pilot/Spots/MomIdleSpot", "Levels/Pilot/Spots/TVSpot",
       "Levels/Pilot/Spots/PianoHideSpot"},
      {"Pilot: gate key vs the mother at the TV", "Levels/Pilot/Spots/TVSpot", "Levels/Pilot/Spots/TVSpot",
       "Levels/Pilot/Items/GateKey"},
      {"Wexhollow: ball vs the father at the TV", "Levels/Wexhollow/Spots/TVSpot", "Levels/Wexhollow/Spots/TVSpot",
       "Levels/Wexhollow/Items/TennisBall"},
      {"Wexhollow: main door vs the father at the TV", "Levels/Wexhollow/Spots/TVSpot", "Levels/Wexhollow/Spots/TVSpot",
       "Levels/Wexhollow/Doors/MainDoorHinge/MainDoor"},
      {"Wexhollow: house key vs the father at the dog", "Levels/Wexhollow/Spots/DadDogSpot",
       "Levels/Wexhollow/Spots/DadDogSpot", "Levels/Wexhollow/Items/House Key"},
      {"Wexhollow: piano vs the father at the dog", "Levels/Wexhollow/Spots/DadDogSpot",
       "Levels/Wexhollow/Spots/DadDogSpot", "Levels/Wexhollow/Spots/PianoHideSpot"},
      {"Wexhollow: piano vs the father's walk back", "Levels/Wexhollow/Spots/DogStartPoint",
       "Levels/Wexhollow/Spots/TVSpot", "Levels/Wexhollow/Spots/PianoHideSpot"},
      {"Wexhollow: car checkpoint vs the father's walk back", "Levels/Wexhollow/Spots/DogStartPoint",
       "Levels/Wexhollow/Spots/TVSpot", "Levels/Wexhollow/Flow/CarCheckPoint"},
      // Where a resume puts the boy, the parent is then at the TV (or, Wexhollow 6, at the dog).
      {"Pilot: resume 6 vs the mother at the TV", "Levels/Pilot/Spots/TVSpot", "Levels/Pilot/Spots/TVSpot",
       "Levels/Pilot/ResumePoints/CheckPoint6"},
      {"Pilot: resume 7 vs the mother at the TV", "Levels/Pilot/Spots/TVSpot", "Levels/Pilot/Spots/TVSpot",
       "Levels/Pilot/ResumePoints/CheckPoint7"},
      {"Wexhollow: resume 6 vs the father at the dog", "Levels/Wexhollow/Spots/DadDogSpot",
       "Levels/Wexhollow/Spots/DadDogSpot", "Levels/Wexhollow/ResumePoints/CheckPoint6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 from = PositionOf(*g.w, c.walkFrom);
    const glm::vec3 to = PositionOf(*g.w, c.walkTo);
    // A parent who stands still is a walk of one point. Both ends then name the same object, so
    // the exact comparison below is reliable and no path is asked for.
    std::vector<glm::vec3> walk{from};
    if (from != to) {
      const auto path = nav.CalculatePath(from, to);
      ASSERT_TRUE(path.has_value());
      walk = path->corners;
    }
    // The distance is a straight line that ignores walls, so a spot cannot pass merely because a
    // wall stands between it and the parent.
    EXPECT_GT(DistanceToPath(PositionOf(*g.w, c.safe), walk), reach);
  }
  const glm::vec3 fatherAtTv = PositionOf(*g.w, "Levels/Wexhollow/Spots/TVSpot");
  // All eight Wexhollow resume points are measured against the TV, including point 6, which the
  // table above also measures against the dog.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("Wexhollow: resume " + std::to_string(i) + " vs the father at the TV");
    EXPECT_GT(
        glm::distance(PositionOf(*g.w, "Levels/Wexhollow/ResumePoints/CheckPoint" + std::to_string(i)), fatherAtTv),
        reach);
  }
}

TEST(SceneFiles, EachLevelPlaysItsIntroWithoutErrors) {
  for (int level : {0, 1}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Gameplay g(level);
    ASSERT_TRUE(g.loaded) << g.w->Scenes().LastError();
    // Shows that the level written to the save is the one the scene started with.
    EXPECT_EQ(static_cast<int>(ReferenceManager::CurrentLevel), level);
    const char* shown = level == 0 ? "Levels/Pilot" : "Levels/Wexhollow";
    const char* hidden = level == 0 ? "Levels/Wexhollow" : "Levels/Pilot";
    EXPECT_TRUE(Object(*g.w, shown).ActiveInHierarchy());
    EXPECT_FALSE(g.probe->activeSelf.empty());
    // The unplayed level may be missing or inactive; either is accepted, and the lookup is tested
    // first so that null is not dereferenced.
    EXPECT_FALSE(g.w->Find(hidden) && g.w->Find(hidden)->ActiveSelf());
    g.w.Step(3);
    // The intro runs: fade panel up, the boy hidden at the level's start.
    EXPECT_EQ(g.Registry().gamePlayCanvasManager->currentState, CanvasStates::FadePanel);
    // The body is inactive during the intro, but its transform can still be read, so the next
    // check can show that he was already placed at the start.
    EXPECT_FALSE(g.Registry().playerObject[1]->ActiveInHierarchy());
    const glm::vec3 start = PositionOf(*g.w, std::string(shown) + "/Spots/StartPosition");
    EXPECT_LT(glm::distance(g.Registry().playerObject[1]->GetTransform().GetPosition(), start), 0.05f);
    // After the intro the first objective shows and the boy is back.
    g.w.StepSeconds(8.0);
    EXPECT_EQ(g.Registry().gamePlayCanvasManager->currentState, CanvasStates::Objectives);
    EXPECT_EQ(ReferenceManager::CurrentLevelScript->currentObjectiveIndex, 1);
    EXPECT_TRUE(g.Registry().playerObject[1]->ActiveInHierarchy());
    EXPECT_FALSE(g.log.HasErrors()) << Errors(g.log);
  }
}

// Puts the boy on the mesh beside the object at `path` (looking from `approach` away from
// it), aims his eye at it, lets one frame's view ray find it, and uses it as the pick
// button's release does.
void Use(Gameplay& g, const std::string& path, glm::vec3 approach) {
  // A failed ASSERT in this helper returns from the helper only, and the calling test goes on; the
  // trace adds the object's path to the message.
  SCOPED_TRACE(path);
  engine::GameObject& target = Object(*g.w, path);
  const glm::vec3 at = target.GetTransform().GetPosition();
  // The approach is an offset from the object, so {1, 0, 0} asks for a place one unit along x. The
  // result is snapped to the mesh, and there is none when no mesh lies within 2.5.
  const auto stand = g.w->GetSystem<engine::NavMeshSystem>().SamplePosition(at + approach, 2.5f);
  ASSERT_TRUE(stand.has_value());
  ReferenceManager& r = g.Registry();
  r.playerObject[1]->GetTransform().SetPosition(*stand);
  auto* controller = r.playerObject[1]->GetComponent<engine::FirstPersonController>();
  ASSERT_NE(controller, nullptr);
  // Aiming comes after the move, because the direction depends on where he ended up standing.
  controller->LookAt(at);
  const engine::Transform& eye = r.playerInteraction->GetGameObject().GetTransform();
  // Checked before the frame runs, so standing too far away is reported as such and not as a ray
  // that found nothing.
  ASSERT_LE(glm::distance(eye.GetPosition(), at), r.playerInteraction->rayDistance);
  g.w.Step();
  // The interactable is held by another type, so the cast gets to the component and through it to
  // its object. It gives null when the ray found nothing.
  auto* seen = dynamic_cast<engine::Component*>(r.playerInteraction->currentInteractable.Get());
  ASSERT_NE(seen, nullptr);
  // Something else in front of the target would also be interactable, so the object itself is
  // compared.
  ASSERT_EQ(&seen->GetGameObject(), &target);
  r.playerInteraction->PickUpItem();
  // One more frame lets the effects of the use take hold before the caller checks the objective or
  // the panel.
  g.w.Step();
}

// Moves him at once, without walking, so nothing on the way is touched. The frame afterwards lets
// a checkpoint at the new place react: callers check the objective straight after this call.
void PutBoyAt(Gameplay& g, const std::string& path) {
  g.Registry().playerObject[1]->GetTransform().SetPosition(PositionOf(*g.w, path));
  g.w.Step();
}

// Reads the level script through a static, so it needs a running level.
int Objective() { return ReferenceManager::CurrentLevelScript->currentObjectiveIndex; }
CanvasStates Panel(Gameplay& g) { return g.Registry().gamePlayCanvasManager->currentState; }

TEST(SceneFiles, PilotCanBePlayedThroughWithItsItemsDoorsAndHidingSpot) {
  Gameplay g(0);
  ASSERT_TRUE(g.loaded) << g.w->Scenes().LastError();
  g.w.StepSeconds(8.0);
  ASSERT_EQ(Objective(), 1);
  const std::string p = "Levels/Pilot/";
  Use(g, p + "Items/My Room Key", {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(Objective(), 2);
  Use(g, p + "Doors/MyRoomDoorHinge/My Room Door", {0.0f, 0.0f, 1.2f});
  EXPECT_EQ(Objective(), 3);
  Use(g, p + "Items/BatteruesForRemote", {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(Objective(), 4);
  Use(g, p + "Items/Remote", {0.0f, 0.0f, -1.0f});
  EXPECT_EQ(Objective(), 5);
  Use(g, p + "Items/TV", {-1.6f, 0.0f, 0.0f});
  EXPECT_EQ(Panel(g), CanvasStates::Objectives);
  // The TV leaves the objective panel open, and objective 6 is expected once it has been closed.
  g.Registry().objectivePanel->BackButton();
  EXPECT_EQ(Objective(), 6);
  // Hide; the countdown ends, the mother walks to the TV, her four lines play.
  PutBoyAt(g, p + "Spots/PianoHideSpot");
  g.w.StepSeconds(21.0);
  EXPECT_EQ(Objective(), 7);
  EXPECT_EQ(g.log.Count("Body is in boy"), 0);
  EXPECT_EQ(Panel(g), CanvasStates::Objectives);
  // The key is hidden as loaded, so the view ray finding it here also shows that the flow has
  // switched it on.
  Use(g, p + "Items/GateKey", {0.0f, 0.0f, 0.9f});
  EXPECT_EQ(Panel(g), CanvasStates::Win);
  // Winning moves the saved progress to level 1, the value with which the Wexhollow tests begin.
  EXPECT_EQ(g.Registry().GameData().currentLevel, 1);
  EXPECT_FALSE(g.log.HasErrors()) << Errors(g.log);
}

TEST(SceneFiles, WexhollowCanBePlayedThroughToTheCar) {
  Gameplay g(1);
  ASSERT_TRUE(g.loaded) << g.w->Scenes().LastError();
  g.w.StepSeconds(8.0);
  ASSERT_EQ(Objective(), 1);
  const std::string w = "Levels/Wexhollow/";
  Use(g, w + "Items/TennisBall", {0.0f, 0.0f, -1.0f});
  EXPECT_EQ(Objective(), 2);
  EXPECT_TRUE(Object(*g.w, w + "Doors/BackDoorHinge/BackDoor").ActiveInHierarchy());
  Use(g, w + "Doors/MainDoorHinge/MainDoor", {0.0f, 0.0f, 1.2f});
  // The objective goes from 2 straight to 4 when the door is used, so 3 is never expected in this
  // play-through.
  EXPECT_EQ(Objective(), 4);
  // The porch checkpoint starts the cut scene; the boy comes back in the hall.
  PutBoyAt(g, w + "Flow/PorchCheckPoint");
  EXPECT_EQ(Objective(), 5);
  EXPECT_EQ(Panel(g), CanvasStates::FadePanel);
  g.w.StepSeconds(6.0);
  EXPECT_EQ(Objective(), 6);
  EXPECT_LT(glm::distance(g.Registry().playerObject[1]->GetTransform().GetPosition(),
                          PositionOf(*g.w, w + "Spots/ExtraPlayerPosition")),
            0.05f);
  // The countdown is expected to run once the panel is closed, which is why the timer is asserted
  // right after this.
  g.Registry().objectivePanel->BackButton();
  ASSERT_TRUE(g.Registry().gamePlayCanvasManager->timer->timerIsRunning);
  // The key is taken before hiding, while the countdown is still running; the 31 seconds that
  // follow are spent behind the piano.
  Use(g, w + "Items/House Key", {1.0f, 0.0f, 0.0f});
  PutBoyAt(g, w + "Spots/PianoHideSpot");
  g.w.StepSeconds(31.0);
  EXPECT_TRUE(Object(*g.w, w + "Flow/CarCheckPoint").ActiveInHierarchy());
  EXPECT_EQ(Panel(g), CanvasStates::Objectives);
  // The father walks back to the TV past the hiding spot without seeing the boy.
  g.w.StepSeconds(8.0);
  EXPECT_EQ(Panel(g), CanvasStates::Objectives);
  // An unchanged panel alone could mean that he is still on his way; the state shows that he has
  // arrived.
  EXPECT_EQ(Object(*g.w, w + "Parents/Dad").GetComponent<DadAi>()->currentState, DadAi::DadState::WatchingTV);
  PutBoyAt(g, w + "Flow/CarCheckPoint");
  EXPECT_EQ(Objective(), 8);
  // The last cut scene ends the level: the menu scene loads.
  g.w.StepSeconds(12.0);
  // The gameplay scene has been replaced by now, so just the scene index and the log are read from
  // here on.
  EXPECT_EQ(g.w->Scenes().ActiveSceneIndex(), kMenu);
  EXPECT_FALSE(g.log.HasErrors()) << Errors(g.log);
}

TEST(SceneFiles, TheSceneCameraReachesEveryHintCameraAndComesBack) {
  for (int level : {0, 1}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Gameplay g(level);
    ASSERT_TRUE(g.loaded) << g.w->Scenes().LastError();
    g.w.StepSeconds(8.0);
    LevelScripts& script = *ReferenceManager::CurrentLevelScript;
    // The hints run one after another in the same world, so each must leave the camera, panel and
    // player rig ready for the next.
    for (int i = 0; i < static_cast<int>(script.levelHintObjects.size()); ++i) {
      SCOPED_TRACE("hint " + std::to_string(i));
      // Setting the index by hand selects hint i without playing up to that objective.
      script.currentObjectiveIndex = i;
      script.HintObject();
      EXPECT_EQ(Panel(g), CanvasStates::TakingHint);
      // Two seconds of blend to the hint camera, then two seconds before the view returns.
      g.w.StepSeconds(4.5);
      EXPECT_EQ(Panel(g), CanvasStates::Controls);
      EXPECT_FALSE(g.Registry().isHint);
      EXPECT_TRUE(g.Registry().playerObject[2]->ActiveInHierarchy());
    }
    EXPECT_FALSE(g.log.HasErrors()) << Errors(g.log);
  }
}

}  // namespace
