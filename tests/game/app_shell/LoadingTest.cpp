/*
 * Tests the loading screen, the splash canvas that switches between panels, and the delayed scene
 * switch, on a small build list of three scenes. A request to SmoothLoading shows the loading
 * panel and starts a scene load whose activation is held; the bar then fills at a limited speed,
 * and only a full bar lets the new scene in. An empty loading runs the same bar without a scene
 * and ends in a callback. The canvas is reached through a static instance that changes with the
 * scene, so references taken before a load are stale after it. Times are counted in frames, 60 to
 * the second.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/SceneSwitch.h"
#include "game/app_shell/SmoothLoading.h"
#include "support/game/SplashScenes.h"

namespace {

using testing_support::ThreeSceneAssets;
using testing_support::TestWorld;

// Positions in the build list; index 0 is a valid scene as well, while 7, 9 and -1 are used below
// as indexes outside the list.
constexpr int kMenu = 1;
constexpr int kGameplay = 2;

// The menu scene loaded from a three-scene build list; its splash canvas is registered.
struct LoadingFixture {
  // Declared before the world because the world is built from this directory's path. Destruction
  // runs in reverse, so the directory also outlives the world.
  ThreeSceneAssets assets;
  TestWorld w{assets.dir.Path()};

  // A fatal ASSERT cannot be used in a constructor, as it returns a value-less result from the
  // function; a failed load is therefore recorded and the test continues.
  LoadingFixture() { EXPECT_TRUE(w->Scenes().LoadSceneNow(kMenu)); }

  // Looks the instance up on each call, so after a scene change it yields the new scene's canvas.
  // It needs a registered canvas.
  CanvasScriptSplash& Canvas() { return *CanvasScriptSplash::instance; }
  SmoothLoading& Loading() { return *Canvas().loading; }
  engine::GameObject& Object(const std::string& path) {
    engine::GameObject* o = w->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  glm::vec2 Bg() { return Object("Canvas/Loading/Bg").GetComponent<engine::RectTransform>()->anchoredPosition; }
  float Bar() { return Object("Canvas/Loading/Bg/Bar").GetComponent<engine::Image>()->GetFillAmount(); }

  // Steps until the current screen stops loading or goes with its scene; returns the frames.
  int FramesUntilLoaded(int maxFrames = 3000) {
    // The screen may be destroyed together with its scene. The Ref then turns false, and the loop
    // ends before isLoading is read from a dead object.
    engine::Ref<SmoothLoading> screen = Loading().AsRef<SmoothLoading>();
    int frames = 0;
    while (screen && screen->isLoading && frames < maxFrames) {
      w.Step();
      ++frames;
    }
    return frames;
  }
};

// Counts the enable and disable steps of its object.
class EnableProbe : public engine::Component {
 public:
  // Both counters start at zero, and adding the probe to an active object already counts as one
  // enable.
  int enables = 0;
  int disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

TEST(Loading, TheBarIsSpeedLimitedHoweverFastTheSceneLoads) {
  struct Case {
    float multiplier;
    int minFrames;  // 1 / multiplier seconds at 60 frames per second
  };
  // The frame counts follow from the multiplier: 0.25 of the bar per second fills it in 4 s, and 4
  // x 60 = 240 frames.
  for (const Case c : {Case{0.25f, 240}, Case{0.5f, 120}, Case{1.0f, 60}}) {
    SCOPED_TRACE(c.multiplier);
    LoadingFixture f;
    engine::LogCapture log;
    // Held as a Ref rather than a pointer so that it can still be asked, after the change, whether
    // the object is gone.
    engine::Ref<engine::GameObject> oldMarker = f.Object("MenuMarker").AsRef();
    f.Loading().progressAnimationMultiplier = c.multiplier;
    f.Loading().StartLoading(kGameplay);
    EXPECT_EQ(f.Canvas().currentStats, CanvasStats::Loading);
    EXPECT_TRUE(f.Object("Canvas/Loading").ActiveSelf());
    EXPECT_FALSE(f.Object("Canvas/Main").ActiveSelf());

    // Half the minimum time has to give half a bar: with 0.25 per second, 120 frames are 2 s and
    // the bar stands at 0.5.
    f.w.Step(c.minFrames / 2);
    EXPECT_NEAR(f.Bar(), 0.5f, 1e-4f) << "the bar moves at its speed limit, not with the load";
    EXPECT_FLOAT_EQ(f.Bar(), f.Loading().currentValue);
    EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), kMenu);

    // Adds the frames already stepped above, so that the total covers the whole load. One frame
    // beyond the minimum is tolerated.
    const int frames = c.minFrames / 2 + f.FramesUntilLoaded();
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.minFrames + 1);
    EXPECT_EQ(log.Count("Loading Complete"), 1);
    EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), kGameplay);
    EXPECT_FALSE(oldMarker) << "the old scene is replaced";
    EXPECT_NE(f.w->Find("GameplayMarker"), nullptr);
    // The new scene's own canvas took over, with its loading screen at rest.
    EXPECT_EQ(CanvasScriptSplash::instance.Get(), f.Object("Canvas").GetComponent<CanvasScriptSplash>());
    EXPECT_EQ(f.Canvas().currentStats, CanvasStats::MainScreen);
    EXPECT_FALSE(f.Loading().isLoading);
    EXPECT_EQ(f.Bg(), glm::vec2(0.0f, SmoothLoading::kOutY));
  }
}

TEST(Loading, ThePanelSlidesInOverOneSecond) {
  LoadingFixture f;
  f.Loading().StartLoading(kGameplay);
  // Halfway through the slide the panel must lie strictly between its outside position and the
  // centre, which rules out a jump.
  f.w.Step(30);
  EXPECT_GT(f.Bg().y, 0.0f);
  EXPECT_LT(f.Bg().y, SmoothLoading::kOutY);
  f.w.Step(30);
  EXPECT_EQ(f.Bg(), glm::vec2(0.0f, 0.0f));
}

TEST(Loading, ALoadAtFortyFivePercentShowsAtMostHalfABar) {
  LoadingFixture f;
  // Holds the reported progress at 0.45. The bar may then reach 0.5, so it shows more than the raw
  // progress value.
  f.w->Scenes().PinProgress(0.45f);
  f.Loading().StartLoading(kGameplay);
  f.w.StepSeconds(10.0);
  EXPECT_LE(f.Bar(), 0.5f + 1e-6f);
  EXPECT_GT(f.Bar(), 0.49f);
  EXPECT_TRUE(f.Loading().isLoading);
  EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), kMenu) << "activation stays held";

  // Removes the pin. At a quarter of the bar per second the missing half takes 2 s, or 120 frames.
  f.w->Scenes().PinProgress(std::nullopt);
  const int frames = f.FramesUntilLoaded();
  EXPECT_GE(frames, 120) << "the other half still takes 2 s";
  EXPECT_LE(frames, 121);
  EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), kGameplay);
}

TEST(Loading, TimeScaleZeroHoldsTheBarAndTheSlides) {
  LoadingFixture f;
  f.w->GetTime().SetTimeScale(0.0f);
  f.Loading().StartLoading(kGameplay);
  f.w.StepSeconds(5.0);
  EXPECT_EQ(f.Loading().currentValue, 0.0f);
  EXPECT_EQ(f.Bg(), glm::vec2(0.0f, SmoothLoading::kOutY));
  EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), kMenu);

  f.w->GetTime().SetTimeScale(1.0f);
  // The full 240 frames are still needed, so none of the five frozen seconds were credited to the
  // bar.
  EXPECT_GE(f.FramesUntilLoaded(), 240);
  EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), kGameplay);
}

TEST(Loading, AnEmptyLoadingRunsItsCallbackOnceAfterTheSlideOut) {
  LoadingFixture f;
  engine::LogCapture log;
  int calls = 0;
  // Starts as Loading, so a callback that ran before the canvas switched would leave a value the
  // later check rejects.
  CanvasStats stateAtCall = CanvasStats::Loading;
  f.Canvas().EmptyLoading([&] {
    ++calls;
    stateAtCall = CanvasScriptSplash::instance->currentStats;
  });
  EXPECT_EQ(f.Loading().loadOperation, nullptr);
  // The wait ends when isLoading goes false, which happens before the slide-out; the callback is
  // still pending at this point.
  EXPECT_GE(f.FramesUntilLoaded(), 240);
  EXPECT_EQ(log.Count("Loading Complete"), 1);
  EXPECT_EQ(calls, 0) << "the callback waits for the slide-out";
  EXPECT_TRUE(f.Object("Canvas/Loading").ActiveSelf());

  // The slide-out lasts 30 frames: after 29 the callback must not have run, and the next frame
  // runs it.
  f.w.Step(29);
  EXPECT_EQ(calls, 0);
  f.w.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(stateAtCall, CanvasStats::MainScreen) << "the canvas switches before the callback runs";
  EXPECT_EQ(f.Bg(), glm::vec2(0.0f, SmoothLoading::kOutY));
  EXPECT_TRUE(f.Object("Canvas/Main").ActiveSelf());
  EXPECT_FALSE(f.Object("Canvas/Loading").ActiveSelf());
  EXPECT_FALSE(f.Loading().callback);

  f.w.StepSeconds(3.0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.Count("Loading Complete"), 1);
  EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), kMenu);
}

TEST(Loading, ReEnablingTheScreenResetsTheBar) {
  LoadingFixture f;
  // Both values are set away from zero so that the reset on enabling can be seen.
  f.Loading().currentValue = f.Loading().targetValue = 0.7f;
  f.Loading().SetEnabled(false);
  f.Loading().SetEnabled(true);
  EXPECT_EQ(f.Loading().currentValue, 0.0f);
  EXPECT_EQ(f.Loading().targetValue, 0.0f);
  EXPECT_EQ(f.Bar(), 0.0f);
}

TEST(SplashCanvas, SwitchingToTheShownStateShowsItsPanelAgain) {
  LoadingFixture f;
  auto& probe = f.Object("Canvas/Main").AddComponent<EnableProbe>();
  ASSERT_EQ(probe.enables, 1);
  // Asking for the state already shown turns its panel off and on again, hence one disable and a
  // second enable. The previous and current states then hold the same value.
  f.Canvas().ChangeCanvas(CanvasStats::MainScreen);
  EXPECT_EQ(probe.disables, 1);
  EXPECT_EQ(probe.enables, 2);
  EXPECT_TRUE(f.Object("Canvas/Main").ActiveSelf());
  EXPECT_EQ(f.Canvas().prevState, CanvasStats::MainScreen);
  EXPECT_EQ(f.Canvas().currentStats, CanvasStats::MainScreen);

  f.Canvas().ChangeCanvas(CanvasStats::Settings);
  EXPECT_FALSE(f.Object("Canvas/Main").ActiveSelf());
  EXPECT_TRUE(f.Object("Canvas/Settings").ActiveSelf());
  EXPECT_EQ(f.Canvas().prevState, CanvasStats::MainScreen);
  EXPECT_EQ(f.Canvas().currentStats, CanvasStats::Settings);
}

TEST(SplashCanvas, AMissingPanelIsReportedNotReadPastTheList) {
  LoadingFixture f;
  // Leaves two panels in the list, so Settings has no entry; the switch must throw instead of
  // indexing beyond the end.
  f.Canvas().canvasState.resize(2);
  EXPECT_THROW(f.Canvas().ChangeCanvas(CanvasStats::Settings), engine::EngineError);
}

TEST(SplashCanvas, EachSceneRegistersItsOwnCanvasAndTheFirstLiveOneWins) {
  LoadingFixture f;
  CanvasScriptSplash* menuCanvas = f.Object("Canvas").GetComponent<CanvasScriptSplash>();
  EXPECT_EQ(CanvasScriptSplash::instance.Get(), menuCanvas);
  f.w->CreateObject("SecondCanvas").AddComponent<CanvasScriptSplash>();
  EXPECT_EQ(CanvasScriptSplash::instance.Get(), menuCanvas) << "a newcomer is not registered";
  EXPECT_NE(f.w->Find("SecondCanvas"), nullptr) << "nor destroyed";

  f.Loading().StartLoading(kGameplay);
  f.FramesUntilLoaded();
  EXPECT_EQ(CanvasScriptSplash::instance.Get(), f.Object("Canvas").GetComponent<CanvasScriptSplash>());
  // Without this check the comparison above would also pass if both sides were null.
  EXPECT_NE(CanvasScriptSplash::instance.Get(), nullptr);
}

TEST(Loading, RestartOfASceneThatIsNotLoadedOnlyWarns) {
  // Two scenes from the list that are not loaded, then one index beyond its end and a negative
  // one.
  for (int index : {0, 2, 7, -1}) {
    SCOPED_TRACE(index);
    LoadingFixture f;
    engine::GameObject* marker = f.w->Find("MenuMarker");
    engine::LogCapture log;
    f.Loading().RestartScene(index);
    // Compares the complete log, so any further message would fail the test.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Scene 1 is not currently loaded!"});
    EXPECT_EQ(log.Entries().front().level, engine::LogLevel::Warning);
    // Gives a wrongly started load a second to show itself before the state is checked.
    f.w.StepSeconds(1.0);
    EXPECT_FALSE(f.Loading().isLoading);
    EXPECT_EQ(f.Loading().loadOperation, nullptr);
    EXPECT_EQ(f.Canvas().currentStats, CanvasStats::MainScreen);
    EXPECT_EQ(f.w->Find("MenuMarker"), marker);
  }
}

TEST(Loading, RestartReloadsALoadedSceneBehindAScreenKeptAcrossLoads) {
  LoadingFixture f;
  engine::GameObject& kept = f.w->CreateObject("KeptScreen");
  // The menu scene is about to be unloaded, so the screen has to live outside it. Its bar is a
  // child of the kept object and survives with it.
  f.w->DontDestroyOnLoad(kept);
  auto& bar = f.w->CreateObject("Bar", &kept.GetTransform()).AddComponent<engine::Image>();
  auto& bg = kept.AddComponent<engine::RectTransform>();
  auto& screen = kept.AddComponent<SmoothLoading>();
  screen.progressBar = bar.AsRef<engine::Image>();
  screen.bg = bg.AsRef<engine::RectTransform>();
  engine::Ref<engine::GameObject> oldMarker = f.Object("MenuMarker").AsRef();

  // The order is unload first, then load: after one step the old scene is gone and a new load
  // exists whose activation is held back.
  screen.RestartScene(kMenu);
  f.w.Step();
  EXPECT_FALSE(oldMarker) << "the scene unloads first";
  EXPECT_FALSE(f.w->Scenes().IsLoaded(kMenu));
  ASSERT_TRUE(screen.isLoading);
  ASSERT_NE(screen.loadOperation, nullptr);
  EXPECT_FALSE(screen.loadOperation->GetAllowSceneActivation());

  int frames = 0;
  // A loop of its own, since FramesUntilLoaded watches the screen of the registered canvas and not
  // this kept one.
  while (screen.isLoading && frames < 1000) {
    f.w.Step();
    ++frames;
  }
  // One of the 240 frames was already used by the step after the request.
  EXPECT_GE(frames, 239);
  EXPECT_TRUE(f.w->Scenes().IsLoaded(kMenu));
  EXPECT_NE(f.w->Find("MenuMarker"), nullptr);
}

TEST(Loading, RestartOfTheScreensOwnSceneLeavesNoHeldLoad) {
  LoadingFixture f;
  engine::LogCapture log;
  engine::Ref<SmoothLoading> screen = f.Loading().AsRef<SmoothLoading>();
  // The screen belongs to the scene it restarts, so it is destroyed by the unload and cannot
  // release a load later.
  screen->RestartScene(kMenu);
  f.w.StepSeconds(6.0);
  EXPECT_FALSE(screen);
  EXPECT_FALSE(f.w->Scenes().IsLoaded(kMenu));
  EXPECT_FALSE(log.HasErrors());
  // Nothing held stays behind to activate later.
  EXPECT_TRUE(f.w->Scenes().LoadSceneNow(kGameplay));
  f.w.StepSeconds(1.0);
  EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), kGameplay);
}

// Runs pairs of requests, the second arriving gapFrames after the first. While a load is held, a
// later request does not replace it: asking for scene 0 during a Gameplay load still ends in
// Gameplay. An empty loading or a failed load does not block a real load that follows.
TEST(Loading, ASecondRequestNeverLeavesAHeldLoadBehind) {
  struct Case {
    const char* name;
    std::function<void(SmoothLoading&, int& calls)> first;
    int gapFrames;
    std::function<void(SmoothLoading&, int& calls)> second;
    int expectedScene;
  };
  // Returns a request with the scene number copied into it; the unused counter parameter gives it
  // the same signature as the empty loading.
  auto load = [](int scene) { return [scene](SmoothLoading& s, int&) { s.StartLoading(scene); }; };
  auto empty = [](SmoothLoading& s, int& calls) { s.EmptyLoading([&calls] { ++calls; }); };
  const Case cases[] = {
      {"double tap in one frame", load(kGameplay), 0, load(kGameplay), kGameplay},
      {"double tap a second apart", load(kGameplay), 60, load(kGameplay), kGameplay},
      {"another scene while one is held", load(kGameplay), 30, load(0), kGameplay},
      {"an empty loading while one is held", load(kGameplay), 30, empty, kGameplay},
      {"a load during an empty loading", empty, 60, load(kGameplay), kGameplay},
      {"a load after a failed one", load(9), 60, load(kGameplay), kGameplay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadingFixture f;
    int calls = 0;
    c.first(f.Loading(), calls);
    f.w.Step(c.gapFrames);
    // Capturing starts after the first request and the gap, so messages from the failed load of
    // scene 9 are not part of the counts.
    engine::LogCapture log;
    c.second(f.Loading(), calls);
    ASSERT_TRUE(f.w->StepUntil([&] { return f.w->Scenes().ActiveSceneIndex() != kMenu; }, 10.0));
    EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), c.expectedScene);
    EXPECT_EQ(log.Count("Loading Complete"), 1);
    // The id is compared because the index would stay the same if Gameplay were activated a second
    // time.
    const int sceneId = f.w->Scenes().ActiveSceneId();
    f.w.StepSeconds(6.0);
    EXPECT_EQ(f.w->Scenes().ActiveSceneId(), sceneId) << "no second activation";
    EXPECT_EQ(log.Count("Loading Complete"), 1);
    EXPECT_EQ(calls, 0) << "the scene change ends an empty loading before its callback";
    EXPECT_FALSE(f.Loading().isLoading);
  }
}

TEST(SceneSwitch, LoadsTheNamedSceneOneSecondAfterTheClickAndThawsTime) {
  for (bool withPanel : {true, false}) {
    SCOPED_TRACE(withPanel);
    LoadingFixture f;
    engine::LogCapture log;
    // The click has to set the time scale back to 1 itself, as nothing else in this test does.
    f.w->GetTime().SetTimeScale(0.0f);
    engine::GameObject& panel = f.w->CreateObject("WaitPanel");
    panel.SetActive(false);
    auto& sw = f.w->CreateObject("Switch").AddComponent<SceneSwitch>();
    sw.sceneToLoad = "Gameplay";
    // Without this link the panel stays inactive, and the scene must load all the same.
    if (withPanel) sw.loadingPanel = panel.AsRef();
    sw.OnButtonClick();
    EXPECT_EQ(f.w->GetTime().GetTimeScale(), 1.0f);
    EXPECT_EQ(panel.ActiveSelf(), withPanel);
    // The delay is one second: after 59 frames the menu is still active, and two more frames cover
    // the end of the delay and the load.
    f.w.Step(59);
    EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), kMenu);
    f.w.Step(2);
    EXPECT_EQ(f.w->Scenes().ActiveSceneIndex(), kGameplay);
    EXPECT_FALSE(log.HasErrors());
    EXPECT_EQ(log.Count("Loading Complete"), 0) << "no loading screen";
  }
}

}  // namespace
