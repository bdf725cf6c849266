/*
 * Checks the panels that follow a catch or a win. A catch hides the player, shows the Caught panel
 * and schedules the Resume panel for 3 s of real time later; from there the player gives up and
 * loses, or earns a reward that puts him back at the checkpoint of the current objective.
 * PanelsFixture builds this in a gameplay scene without save or sound services. The Win panel is
 * tested in WinFixture instead, because its buttons load scenes and may write the save file, so it
 * needs a build list and kept services.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/device/Files.h"
#include "engine/ui/Text.h"
#include "game/ad_mediation/KVZ_Admob.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/app_shell/SmoothLoading.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/BoyCaughtEventListener.h"
#include "game/level_play/DadAi.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/MomAi.h"
#include "game/level_play/Pickables.h"
#include "game/level_play/ReferenceManager.h"
#include "game/level_play/ResumeFinalEventListener.h"
#include "game/level_play/Timer.h"
#include "game/level_play/WinPanelEvent.h"
#include "support/game/GameplayScene.h"
#include "support/game/SplashScenes.h"

namespace {

using testing_support::TestWorld;

// Counts the enable steps of its object (a panel shown, or hidden and shown again) from
// when it is added.
class ShowProbe : public engine::Component {
 public:
  int shows = 0;
  void OnEnable() override { ++shows; }
};

// The shared gameplay scene with four player objects and no services, plus what these
// panels touch beyond it: both parents under the (asleep) level root, only their fields
// used; the key the resume offer gives; eight checkpoints per level; and the countdown and
// its banner shown, as during a countdown.
struct PanelsFixture {
  // Declared before the scene, which is built in this world and must be gone before it.
  TestWorld w;
  testing_support::GameplayScene scene;
  // The pointers below are shortcuts into the scene, which owns the objects; players and panels
  // are references, so changes to the scene's lists show here.
  ReferenceManager* registry = scene.registry;
  GamePlayCanvasManager* canvas = scene.canvas;
  BoyCaughtEventListener* caught = scene.caught;
  ResumeFinalEventListener* resume = scene.resume;
  Timer* timer = scene.timer;
  InstructionPanelEventListener* banner = scene.banner;
  Inventory* inventory = scene.inventory;
  LevelScripts* level = scene.level;
  MomAi* mom = nullptr;
  DadAi* dad = nullptr;
  Pickables* key = nullptr;
  std::vector<engine::GameObject*>& players = scene.players;
  std::vector<engine::GameObject*>& panels = scene.panels;

  static testing_support::GameplayOptions Options(Level current) {
    testing_support::GameplayOptions options;
    options.level = current;
    // Four, so that a test can tell the two that a catch hides (1 and 2) from the two it leaves
    // alone (0 and 3).
    options.players = 4;
    options.saveService = false;
    options.soundService = false;
    return options;
  }

  explicit PanelsFixture(Level current = Level::Pilot) : scene(*w, Options(current)) {
    mom = &scene.Make("Mom", scene.levelRoot).AddComponent<MomAi>();
    dad = &scene.Make("Dad", scene.levelRoot).AddComponent<DadAi>();
    level->momAi = mom->AsRef<MomAi>();
    level->dadAi = dad->AsRef<DadAi>();
    registry->momAiHandler = mom->AsRef<MomAi>();

    key = &scene.Make("Key", nullptr, false).AddComponent<Pickables>();
    resume->pickableToGive = key->AsRef<Pickables>();
    for (int i = 0; i < 8; ++i) {
      // The list position is the objective index, so the order of adding matters.
      resume->checkPoint.push_back(CheckPoint("Pilot", i).AsRef());
      resume->checkPointLevel2.push_back(CheckPoint("Wexhollow", i).AsRef());
    }

    timer->portalObjects = scene.Make("Portal").AsRef();
    // Both are switched on so that a resume that hides them can be told from one that leaves them
    // alone.
    scene.timerPanel->SetActive(true);
    scene.bannerObject->SetActive(true);
  }

  engine::GameObject& Panel(CanvasStates state) { return scene.Panel(state); }
  engine::GameObject& TimerObject() { return timer->GetGameObject(); }
  bool PlayerShown() { return players[1]->ActiveSelf() && players[2]->ActiveSelf(); }
  // Not the opposite of PlayerShown: with just one of the two objects active, both return false,
  // so a half-done switch fails either check.
  bool PlayerHidden() { return !players[1]->ActiveSelf() && !players[2]->ActiveSelf(); }

  // Checkpoint i of a level: a distinct place and facing per level and index.
  engine::GameObject& CheckPoint(const std::string& levelName, int i) {
    engine::GameObject& cp = scene.Make(levelName + "CheckPoint" + std::to_string(i));
    // Pilot's points lie at positive x and Wexhollow's at negative x. For i = 2 that gives (3,
    // 0.5, 4) facing 40 degrees and (-3, 0.5, 4) facing 240. With i up to 7 the angles run from 0
    // to 140 and from 200 to 340, so no two checkpoints share a place or a facing.
    const float side = levelName == "Pilot" ? 1.0f : -1.0f;
    cp.GetTransform().SetPosition({side * (i + 1.0f), 0.5f, 2.0f * i});
    cp.GetTransform().SetEulerAngles({0.0f, 20.0f * i + (side > 0 ? 0.0f : 200.0f), 0.0f});
    return cp;
  }
};

// Catches are neither merged nor cancelled: three catches on frames 0, 1 and 2 lead to three
// switches to the Resume panel on frames 180, 181 and 182.
TEST(CaughtPanel, RepeatedCatchesEachScheduleTheirOwnResumeThreeSecondsLaterOnRealTime) {
  PanelsFixture f;
  engine::LogCapture log;
  // The probes count from here, while both panels are still hidden, so the first showing counts as
  // 1.
  auto& caughtShows = f.Panel(CanvasStates::Caught).AddComponent<ShowProbe>();
  auto& resumeShows = f.Panel(CanvasStates::Resume).AddComponent<ShowProbe>();
  f.w->GetTime().SetTimeScale(0.0f);  // the wait runs on real time

  // A parent that keeps seeing the boy catches him on three frames in a row.
  for (int frame = 0; frame < 3; ++frame) {
    if (frame > 0) f.w.Step();
    // Shown again by hand, so that each catch has something to hide and the check below isn't met
    // by the one before.
    f.players[1]->SetActive(true);
    f.caught->BoyCaughtEvent("Boy caught by Dad!");
    EXPECT_TRUE(f.PlayerHidden());
    EXPECT_EQ(f.canvas->currentState, CanvasStates::Caught);
  }
  EXPECT_EQ(caughtShows.shows, 3) << "each catch hides and shows the Caught panel again";
  EXPECT_EQ(f.caught->text->text, "BOY CAUGHT BY DAD!");
  EXPECT_TRUE(f.players[0]->ActiveSelf());
  EXPECT_TRUE(f.players[3]->ActiveSelf());

  f.w.Step(177);  // 179 frames after the first catch: 3 s not yet over
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Caught);
  EXPECT_FALSE(f.Panel(CanvasStates::Resume).ActiveSelf());
  for (int n = 1; n <= 3; ++n) {
    f.w.Step();
    EXPECT_EQ(f.canvas->currentState, CanvasStates::Resume);
    EXPECT_EQ(resumeShows.shows, n) << "one switch per catch, one frame apart";
  }
  EXPECT_EQ(f.resume->text->text, "DO YOU WANT TO RESUME THE GAME?");
  // Longer than another full wait, to show that no fourth switch is pending.
  f.w.StepSeconds(5.0);
  EXPECT_EQ(resumeShows.shows, 3);
  EXPECT_TRUE(f.PlayerHidden()) << "the player stays hidden until a resume";
  EXPECT_FALSE(log.HasErrors());
}

TEST(CaughtPanel, ReasonsAreShownInCapitals) {
  struct Case {
    const char* reason;
    const char* shown;
  };
  // The sharp s has no single capital here and becomes SS, so the shown text can have more letters
  // than the reason. Text already in capitals stays as it is, and an empty reason gives an empty
  // text.
  const Case cases[] = {
      {"Boy GOT Caught by mom!", "BOY GOT CAUGHT BY MOM!"},
      {"BOY GOT CAUGHT BY MOM!", "BOY GOT CAUGHT BY MOM!"},
      {"Boy caught by Dad!", "BOY CAUGHT BY DAD!"},
      {"Objective incomplete!", "OBJECTIVE INCOMPLETE!"},
      {"gefangen auf der Straße", "GEFANGEN AUF DER STRASSE"},
      {"", ""},
  };
  // One fixture serves all rows, so each catch must replace the text of the one before; the empty
  // last row shows that the old text is cleared.
  PanelsFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    f.caught->BoyCaughtEvent(c.reason);
    EXPECT_EQ(f.caught->text->text, c.shown);
  }
}

TEST(CaughtPanel, TheArgumentFreeCatchGoesThroughTheRegisteredListener) {
  PanelsFixture f;
  // A second listener, bound somewhere in the scene, forwards to the registered one.
  engine::GameObject& other = f.w->CreateObject("OtherCaught");
  auto& forwarder = other.AddComponent<BoyCaughtEventListener>();
  // The forwarding listener writes the reason to its own text as well, so it needs one.
  forwarder.text = other.AddComponent<engine::RichText>().AsRef<engine::RichText>();
  forwarder.BoyCaughtEvent();
  EXPECT_EQ(forwarder.text->text, "BOY GOT CAUGHT!");
  EXPECT_EQ(f.caught->text->text, "BOY GOT CAUGHT!");
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Caught);
  EXPECT_TRUE(f.PlayerHidden());
  // Just over the 3 s wait: the Resume panel follows although the catch came in through the other
  // listener.
  f.w.StepSeconds(3.1);
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Resume);
}

TEST(CaughtPanel, ASwitchToCaughtFromElsewhereKeepsTheLastReasonAndLeadsNowhere) {
  PanelsFixture f;
  f.caught->BoyCaughtEvent("Boy caught by Dad!");
  f.w.StepSeconds(3.1);
  ASSERT_EQ(f.canvas->currentState, CanvasStates::Resume);
  f.canvas->StateChanger(CanvasStates::Controls);
  // Leaving the Resume panel by a plain state change doesn't bring the player back, so the test
  // does it before looking at what the next switch changes.
  f.players[1]->SetActive(true);
  f.players[2]->SetActive(true);

  // A free door, say, shows the Caught panel directly.
  f.canvas->StateChanger(CanvasStates::Caught);
  EXPECT_EQ(f.caught->text->text, "BOY CAUGHT BY DAD!");
  EXPECT_TRUE(f.PlayerShown());
  // The Resume panel is scheduled by the catch event and not by the showing of the panel, so a
  // bare switch leads nowhere however long it lasts.
  f.w.StepSeconds(5.0);
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Caught) << "no Resume panel follows";
}

TEST(CaughtPanel, AScheduledResumeDoesNothingOnceTheSceneIsGone) {
  // Outlives the fixture, so errors logged while the world is torn down are caught too.
  engine::LogCapture log;
  {
    auto f = std::make_unique<PanelsFixture>();
    f->caught->BoyCaughtEvent("Boy caught by Dad!");
    f->w.Step();
    // The listener goes while its 3 s wait is pending. The 4 s below pass the due time, and the
    // Caught panel must still be up.
    f->w->Destroy(f->caught->GetGameObject());
    f->w.StepSeconds(4.0);
    EXPECT_EQ(f->canvas->currentState, CanvasStates::Caught);
  }
  EXPECT_FALSE(log.HasErrors());
}

TEST(ResumePanel, CrossShowsLoseAndOkWithoutADeliveredAdDoesNothing) {
  struct Case {
    const char* name;
    bool facade;
  };
  for (const Case c : {Case{"no facade", false}, Case{"facade that delivers nothing", true}}) {
    SCOPED_TRACE(c.name);
    PanelsFixture f;
    // Published by hand as the instance the game code looks up; with no ad to deliver, it must
    // behave like the row without a facade.
    if (c.facade) KvzAdsManager::_Instance = f.w->CreateObject("Ads").AddComponent<KvzAdsManager>().AsRef<KvzAdsManager>();
    engine::LogCapture log;
    f.caught->BoyCaughtEvent("Boy caught by Dad!");
    f.w.StepSeconds(3.1);
    ASSERT_EQ(f.canvas->currentState, CanvasStates::Resume);
    f.resume->Ok();
    f.w.StepSeconds(1.0);
    EXPECT_EQ(f.canvas->currentState, CanvasStates::Resume) << "the panel stays up with Ok and Cross";
    EXPECT_TRUE(f.PlayerHidden());
    f.resume->Cross();
    EXPECT_EQ(f.canvas->currentState, CanvasStates::Lose);
    EXPECT_TRUE(f.PlayerHidden()) << "the player stays hidden on the Lose panel";
    EXPECT_FALSE(log.HasErrors());
  }
}

TEST(ResumePanel, TheRewardPutsThePlayerAtTheCheckpointOfTheObjectiveAndSetsUpPlay) {
  using Dad = DadAi::DadState;
  struct Case {
    const char* name;
    Level level;
    // Also the position in the checkpoint list; 8 and above lie past its eight entries.
    int index;
    // Whether the key is carried, which matters at Wexhollow 6.
    bool hasItem;
    int checkPoint;  // -1: nobody moves
    bool timerObject, timerPanel, banner;
    bool freshCountdown;  // running, 30 s, its banner shown
    Dad dad;
  };
  // Wexhollow 6 appears twice because the item decides the outcome. With it, the countdown and its
  // banner are put away and the father watches TV. Without it, the countdown restarts at 30 s and
  // the father is at the dog. Indices 8 and 12 have no checkpoint: nobody moves, the player stays
  // hidden and the Resume panel stays up.
  const Case cases[] = {
      {"Pilot 0", Level::Pilot, 0, false, 0, false, false, true, false, Dad::ReturningToTV},
      {"Pilot 5", Level::Pilot, 5, true, 5, false, false, true, false, Dad::ReturningToTV},
      {"Pilot 7", Level::Pilot, 7, false, 7, false, false, true, false, Dad::ReturningToTV},
      {"Wexhollow 0", Level::Wexhollow, 0, false, 0, true, true, true, true, Dad::WatchingTV},
      {"Wexhollow 3 with the item", Level::Wexhollow, 3, true, 3, true, true, true, true, Dad::WatchingTV},
      {"Wexhollow 5", Level::Wexhollow, 5, false, 5, true, true, true, true, Dad::WatchingTV},
      {"Wexhollow 6 with the item", Level::Wexhollow, 6, true, 6, false, false, false, false, Dad::WatchingTV},
      {"Wexhollow 6 without the item", Level::Wexhollow, 6, false, 6, true, true, true, true, Dad::AtDog},
      {"Wexhollow 7", Level::Wexhollow, 7, false, 7, false, false, false, false, Dad::WatchingTV},
      {"Wexhollow 8", Level::Wexhollow, 8, false, -1, true, true, true, false, Dad::ReturningToTV},
      {"Wexhollow 12", Level::Wexhollow, 12, true, -1, true, true, true, false, Dad::ReturningToTV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelsFixture f(c.level);
    // Caught with the countdown at 4 s and stopped, the parents elsewhere.
    f.caught->BoyCaughtEvent("Boy caught by Dad!");
    // Goes to the Resume panel directly instead of waiting 3 s for it.
    f.canvas->StateChanger(CanvasStates::Resume);
    f.level->currentObjectiveIndex = c.index;
    if (c.hasItem) f.inventory->interactables.push_back(f.key->AsRef<Pickables>());
    f.timer->timerIsRunning = false;
    f.timer->timeRemaining = 4.0f;
    // Starting values that differ from what a resume sets in most rows, so that a change can be
    // seen: Wexhollow rows with a checkpoint change the father, Pilot rows change the mother.
    f.dad->currentState = Dad::ReturningToTV;
    f.mom->currentState = MomAi::MomState::Idle;
    f.mom->executed = true;
    const glm::vec3 before = f.players[0]->GetTransform().GetPosition();
    engine::LogCapture log;

    // Stands for an ad watched to its end, which calls the same method.
    f.resume->OnRewarded();

    EXPECT_FALSE(log.HasErrors());
    EXPECT_EQ(log.Count(std::to_string(c.index)), c.level == Level::Wexhollow ? 1 : 0) << "Wexhollow logs the index";
    if (c.checkPoint >= 0) {
      const auto& list = c.level == Level::Pilot ? f.resume->checkPoint : f.resume->checkPointLevel2;
      const engine::Transform& at = list[static_cast<std::size_t>(c.checkPoint)]->GetTransform();
      // All four objects are moved, including the two that a catch doesn't hide.
      for (engine::GameObject* p : f.players) {
        EXPECT_TRUE(engine::NearlyEqual(p->GetTransform().GetPosition(), at.GetPosition())) << p->GetName();
        EXPECT_TRUE(engine::SameRotation(p->GetTransform().GetRotation(), at.GetRotation())) << p->GetName();
      }
      EXPECT_TRUE(f.PlayerShown());
      EXPECT_EQ(f.canvas->currentState, CanvasStates::Controls);
    } else {
      EXPECT_EQ(f.players[0]->GetTransform().GetPosition(), before);
      EXPECT_TRUE(f.PlayerHidden());
      EXPECT_EQ(f.canvas->currentState, CanvasStates::Resume);
    }
    EXPECT_EQ(f.TimerObject().ActiveSelf(), c.timerObject);
    EXPECT_EQ(f.canvas->timerPanel->ActiveSelf(), c.timerPanel);
    EXPECT_EQ(f.banner->GetGameObject().ActiveSelf(), c.banner);
    EXPECT_EQ(f.timer->timerIsRunning, c.freshCountdown);
    // Exact comparison holds because no frame runs after the reward, so nothing has been counted
    // down from 30.
    EXPECT_EQ(f.timer->timeRemaining, c.freshCountdown ? 30.0f : 4.0f) << "Pilot never restarts the countdown";
    EXPECT_EQ(f.banner->tnstructionText->text, c.freshCountdown ? "Pickup the key and Hide behind the piano" : "");
    EXPECT_EQ(f.dad->currentState, c.dad);
    const bool pilot = c.level == Level::Pilot;
    EXPECT_EQ(f.mom->currentState, pilot ? MomAi::MomState::Distracted : MomAi::MomState::Idle);
    EXPECT_EQ(f.mom->executed, !pilot) << "in Pilot the mother may catch the boy again";
  }
}

TEST(ResumePanel, TheQuestionIsSetInCapitalsEachTimeThePanelShows) {
  PanelsFixture f;
  f.canvas->StateChanger(CanvasStates::Resume);
  EXPECT_EQ(f.resume->text->text, "DO YOU WANT TO RESUME THE GAME?");
  f.resume->text->text = "changed";
  // A switch to the state already current still hides and shows the panel, which is what sets the
  // question again.
  f.canvas->StateChanger(CanvasStates::Resume);
  EXPECT_EQ(f.resume->text->text, "DO YOU WANT TO RESUME THE GAME?");
}

// The gameplay scene of a three-scene build list with the Win panel's handler, the
// registry and the kept services added in code.
struct WinFixture {
  // Declared before the world, which reads its build list from this directory and must not outlive
  // it.
  testing_support::ThreeSceneAssets assets;
  TestWorld w{assets.dir.Path()};
  WinPanelEvent* win = nullptr;

  WinFixture(Level played, int levelInMemory) {
    EXPECT_TRUE(w->Scenes().LoadSceneNow(2));
    engine::GameObject& services = w->CreateObject("Services");
    // The buttons replace the scene, and the tests read the save record afterwards, so the
    // services have to survive the load.
    w->DontDestroyOnLoad(services);
    services.AddComponent<SaveAndLoadSystem>();
    // Has no sounds added, so a request for one shows up as a "not found" line that the test can
    // count.
    services.AddComponent<Quillmere::SoundManager>();
    w->CreateObject("GameManager").AddComponent<ReferenceManager>();
    ReferenceManager::CurrentLevel = played;
    // Changes the record in memory only. The file appears when a button saves, which is how the
    // test tells the two apart.
    SaveAndLoadSystem::Instance->saveData.currentLevel = levelInMemory;
    win = &w->CreateObject("WinPanel").AddComponent<WinPanelEvent>();
  }

  std::filesystem::path SaveFile() { return w.data.Path() / SaveAndLoadSystem::kFileName; }
  // Empty when no file can be read, that is, when nothing was saved. A file that isn't valid JSON
  // or lacks the key throws and fails the test.
  std::optional<int> SavedLevel() {
    auto text = engine::files::ReadAllText(SaveFile());
    if (!text) return std::nullopt;
    return nlohmann::json::parse(*text).at("currentLevel").get<int>();
  }
};

TEST(WinPanel, ButtonsLoadTheirSceneAndSetTheLevelAsTheyShould) {
  struct Case {
    const char* name;
    Level played;
    int inMemoryBefore;
    void (WinPanelEvent::*button)();
    int taps;
    int scene;
    int inMemoryAfter;
    std::optional<int> saved;
    int winSounds;
  };
  // Winning Pilot has already raised the record to 1. Replay takes it back to 0 so that Pilot is
  // played again, but leaves it at 1 when the level played is Wexhollow. Next level is the button
  // that writes the file, and a second tap changes nothing.
  const Case cases[] = {
      {"Replay after winning Pilot", Level::Pilot, 1, &WinPanelEvent::Replay, 1, 2, 0, std::nullopt, 1},
      {"Replay of a level not won", Level::Wexhollow, 1, &WinPanelEvent::Replay, 1, 2, 1, std::nullopt, 1},
      {"Home after winning Pilot", Level::Pilot, 1, &WinPanelEvent::Home, 1, 1, 1, std::nullopt, 0},
      {"Next level", Level::Pilot, 1, &WinPanelEvent::NextLevel, 1, 2, 1, 1, 0},
      {"Next level tapped twice", Level::Pilot, 1, &WinPanelEvent::NextLevel, 2, 2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WinFixture f(c.played, c.inMemoryBefore);
    // Becomes empty when the old scene is destroyed. The scene index can't show that, since Replay
    // and Next level load scene 2 from scene 2.
    engine::Ref<engine::GameObject> oldMarker = f.w->Find("GameplayMarker")->AsRef();
    engine::LogCapture log;
    for (int tap = 0; tap < c.taps; ++tap) {
      (f.win->*c.button)();
      // A frame passes between taps, so the second one arrives while the first load is already
      // under way.
      f.w.Step();
    }
    EXPECT_EQ(SaveAndLoadSystem::Instance->saveData.currentLevel, c.inMemoryAfter);
    EXPECT_EQ(f.SavedLevel(), c.saved);
    EXPECT_EQ(log.Count("Sound: Win not found!"), c.winSounds * c.taps) << "Replay asks for the Win sound";

    ASSERT_TRUE(f.w->StepUntil([&] { return !oldMarker; }, 10.0)) << "the scene is replaced";
    // The small margin absorbs rounding from adding up frame times.
    EXPECT_GE(f.w->GetTime().GetTime(), 4.0 - 1e-6) << "the bar takes at least 4 s";
    EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), c.scene);
    const int sceneId = f.w->Scenes().ActiveSceneId();
    // Longer than the 4 s the bar takes, so a second load started by the extra tap would finish in
    // this time and change the scene id, even though the index would stay the same.
    f.w.StepSeconds(6.0);
    EXPECT_EQ(f.w->Scenes().ActiveSceneId(), sceneId) << "loaded once";
    EXPECT_EQ(log.Count("Loading Complete"), 1);
    EXPECT_FALSE(CanvasScriptSplash::instance->loading->isLoading) << "the new scene's bar is at rest";
    EXPECT_EQ(SaveAndLoadSystem::Instance->saveData.currentLevel, c.inMemoryAfter) << "the kept record carries over";
  }
}

}  // namespace
