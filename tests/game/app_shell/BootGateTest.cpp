// The boot gate on the game's real boot scene: the first start, starts without network,
// the connectivity watchdog after Accept, a stored acceptance, and Accept without network.

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/InternetCheck.h"
#include "game/app_shell/SmoothLoading.h"
#include "support/TestWorld.h"

namespace {

// Index of the boot scene in the build list; the tests compare it with the active scene to see
// whether the menu has taken over.
constexpr int kBoot = 0;

// Counts the enable steps of its object's components (a panel shown).
class EnableCounter : public engine::Component {
 public:
  // Null until a test sets it, so an enable step that runs while the component is being added is
  // not counted.
  int* enables = nullptr;
  void OnEnable() override {
    if (enables) ++*enables;
  }
};
constexpr int kMenu = 1;

// The boot scene started with or without network, after an optional stored "PrivacyPolicy".
struct Boot {
  testing_support::TestWorld w;

  // Network state and stored acceptance are set before the scene loads, because the gate reads
  // them when it starts.
  explicit Boot(bool network, std::optional<int> storedPrivacy = std::nullopt) {
    Network(network);
    if (storedPrivacy) w->GetSystem<engine::Preferences>().SetInt("PrivacyPolicy", *storedPrivacy);
    EXPECT_TRUE(w->Scenes().LoadSceneNow(kBoot)) << w->Scenes().LastError();
  }

  void Network(bool on) {
    w->GetSystem<engine::Device>().SetReachability(on ? engine::NetworkReachability::ReachableViaCarrierDataNetwork
                                                      : engine::NetworkReachability::NotReachable);
  }
  // Needs a live splash canvas. FramesUntilScreen checks the instance first, since it can be gone
  // while scenes change.
  CanvasStats Screen() const { return CanvasScriptSplash::instance->currentStats; }
  InternetCheck& Gate() { return *w->FindObjectOfType<InternetCheck>(); }
  float TimeScale() { return w->GetTime().GetTimeScale(); }
  int ActiveScene() { return w->Scenes().ActiveSceneIndex(); }
  float Bar() { return w->Find("SplashCanvas/Loading/Bg/Bar")->GetComponent<engine::Image>()->GetFillAmount(); }
  // Insists that the button is visible, as a player could not press it otherwise. A failed
  // assertion leaves only this helper, and the test itself goes on.
  void Click(const std::string& path) {
    engine::GameObject* object = w->Find(path);
    ASSERT_NE(object, nullptr) << path;
    ASSERT_TRUE(object->ActiveInHierarchy()) << path;
    w->GetSystem<engine::UiSystem>().Click(*object->GetComponent<engine::Button>());
  }
  // Steps frames until `done` holds; returns the frames stepped (-1 past the bound).
  int FramesUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    // The condition is tested before each step, so 0 means that it already held and no frame was
    // run.
    for (int frames = 0; frames <= maxFrames; ++frames) {
      if (done()) return frames;
      w.Step();
    }
    return -1;
  }
  int FramesUntilScreen(CanvasStats state) {
    return FramesUntil([&] { return CanvasScriptSplash::instance && Screen() == state; });
  }
  // The first start with network up to the privacy panel.
  void ToPrivacyPanel() { ASSERT_GE(FramesUntilScreen(CanvasStats::PrivacyPolicy), 0); }
};

TEST(BootGate, FirstStartFillsTheBarShowsTheMainScreenForOneRealSecondThenThePrivacyPanel) {
  Boot b(true);
  EXPECT_EQ(b.Screen(), CanvasStats::MainScreen) << "the splash as loaded";
  b.w.Step();
  EXPECT_EQ(b.Screen(), CanvasStats::Loading);
  EXPECT_TRUE(b.Gate().isInitialize);

  SmoothLoading& loading = *CanvasScriptSplash::instance->loading;
  // The extra 1 is the frame stepped above, in which the bar already started to fill.
  const int barFrames = 1 + b.FramesUntil([&] { return !loading.isLoading; });
  // 4 s at 60 frames per second are 240 frames; one more is allowed for rounding in the summed
  // frame times.
  EXPECT_GE(barFrames, 240) << "at least 4 s of game time at the default bar speed";
  EXPECT_LE(barFrames, 241);
  EXPECT_NEAR(b.Bar(), 1.0f, 1e-5f);
  EXPECT_EQ(b.Screen(), CanvasStats::Loading);
  const int slideFrames = b.FramesUntilScreen(CanvasStats::MainScreen);
  EXPECT_EQ(slideFrames, 30) << "the 0.5 s slide-out";
  EXPECT_EQ(loading.bg->anchoredPosition, glm::vec2(0.0f, SmoothLoading::kOutY));

  // The privacy panel follows 1 s of real time later, whatever the time scale.
  b.w->GetTime().SetTimeScale(0.5f);
  // At half speed one second of game time would take 120 frames. The panel must come with the 60th
  // frame, which shows that the wait uses real time.
  b.w.Step(59);
  EXPECT_EQ(b.Screen(), CanvasStats::MainScreen);
  b.w.Step();
  EXPECT_EQ(b.Screen(), CanvasStats::PrivacyPolicy);
  b.w.Step(600);
  EXPECT_EQ(b.Screen(), CanvasStats::PrivacyPolicy) << "the panel stays until Accept";
  EXPECT_EQ(b.ActiveScene(), kBoot);
}

TEST(BootGate, TryAgainReturnsToTheCoveredStateAndStartsTheGateOnlyOnce) {
  // Both ways into the no-internet state are covered: before the gate has started, and while it is
  // already running.
  struct Case {
    const char* name;
    bool startOffline;        // else the watchdog finds no network over the privacy panel
    CanvasStats covered;     // the state try-again returns to
    CanvasStats afterClick;  // Loading when the gate starts inside the click
  };
  const Case cases[] = {
      {"start offline", true, CanvasStats::MainScreen, CanvasStats::Loading},
      {"watchdog after the start", false, CanvasStats::PrivacyPolicy, CanvasStats::PrivacyPolicy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot b(!c.startOffline);
    if (c.startOffline) {
      b.w.Step();
    } else {
      b.ToPrivacyPanel();
      b.Network(false);
      b.Gate().Init();  // its first check runs at once
    }
    EXPECT_EQ(b.Screen(), CanvasStats::InternetNotAvailable);
    EXPECT_EQ(b.TimeScale(), 0.0f);
    // Offline at the start, the gate has not been initialised yet, so try-again has to start it.
    // In the other case it must not start it again.
    EXPECT_EQ(b.Gate().isInitialize, !c.startOffline);

    b.Click("SplashCanvas/NoInternet/TryAgainButton");
    EXPECT_EQ(b.Screen(), CanvasStats::InternetNotAvailable) << "try-again without network does nothing";
    b.Network(true);
    // The state holds time at scale 0, so the game clock must read the same after 180 frames even
    // with the network back.
    const double frozenAt = b.w->GetTime().GetTime();
    b.w.Step(180);
    EXPECT_EQ(b.Screen(), CanvasStats::InternetNotAvailable) << "nothing changes before try-again";
    EXPECT_EQ(b.w->GetTime().GetTime(), frozenAt);

    EXPECT_EQ(b.Gate().CoveredState(), c.covered);
    engine::Ref<engine::GameObject> coveredPanel = CanvasScriptSplash::instance->canvasState[static_cast<std::size_t>(c.covered)];
    int coveredShown = 0;
    // In the offline case the screen moves on to Loading within the same click, so reading the
    // state afterwards would miss the covered one. Counting how often its panel is enabled catches
    // it.
    auto& probe = coveredPanel->AddComponent<EnableCounter>();
    probe.enables = &coveredShown;
    b.Click("SplashCanvas/NoInternet/TryAgainButton");
    EXPECT_EQ(coveredShown, 1) << "the covered state shows again";
    EXPECT_EQ(b.Screen(), c.afterClick);
    EXPECT_EQ(b.TimeScale(), 1.0f);
    EXPECT_TRUE(b.Gate().isInitialize);
    if (c.startOffline) {
      b.ToPrivacyPanel();
    } else {
      // Ten seconds are more than enough for a second start to show up as a change away from the
      // privacy panel.
      b.w.Step(600);
      EXPECT_EQ(b.Screen(), CanvasStats::PrivacyPolicy) << "no second start of the gate";
    }
  }
}

TEST(BootGate, WatchdogAfterAcceptFreezesALoadThatLostTheNetworkAndTryAgainResumesIt) {
  Boot b(true);
  b.ToPrivacyPanel();
  // Holding the progress keeps the menu from opening before the watchdog has had time to notice
  // the lost network.
  b.w->Scenes().PinProgress(0.45f);  // a slow menu load
  b.Click("SplashCanvas/PrivacyPolicy/AcceptButton");
  EXPECT_EQ(b.Screen(), CanvasStats::Loading);
  b.Network(false);

  // Measured on the game clock, which stops as soon as the no-internet state appears.
  const double acceptedAt = b.w->GetTime().GetTime();
  ASSERT_GE(b.FramesUntilScreen(CanvasStats::InternetNotAvailable), 0);
  EXPECT_LE(b.w->GetTime().GetTime() - acceptedAt, 5.0 + 1e-6) << "within 5 s of game time";
  EXPECT_EQ(b.TimeScale(), 0.0f);
  EXPECT_EQ(b.Gate().CoveredState(), CanvasStats::Loading);
  const float bar = b.Bar();
  // The bar does not show the raw progress: 0.45 of the load appears as 0.5 of the bar.
  EXPECT_NEAR(bar, 0.5f, 1e-3f) << "a load held at 45 % shows half a bar";
  b.w.Step(300);
  EXPECT_EQ(b.Bar(), bar) << "the bar stands still with time";
  EXPECT_EQ(b.ActiveScene(), kBoot);

  b.Network(true);
  b.Click("SplashCanvas/NoInternet/TryAgainButton");
  EXPECT_EQ(b.Screen(), CanvasStats::Loading);
  EXPECT_EQ(b.TimeScale(), 1.0f);
  // Releases the held progress; without this the load could not finish and the menu would never
  // open.
  b.w->Scenes().PinProgress(std::nullopt);
  EXPECT_GE(b.FramesUntil([&] { return b.ActiveScene() == kMenu; }, 400), 0);
}

TEST(BootGate, OnlyAStoredAcceptanceSkipsThePrivacyPanel) {
  struct Case {
    int stored;
    bool skips;
  };
  // The values 0 and 2 show that neither a present key nor a non-zero one is enough; only 1 counts
  // as accepted.
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
    SCOPED_TRACE(c.stored);
    Boot b(true, c.stored);
    b.w.Step();
    EXPECT_EQ(b.Screen(), CanvasStats::Loading);
    bool sawPanel = false;
    // Stops at whichever comes first, the panel or the menu. The flag keeps its value once set,
    // and the instance is checked because the canvas is replaced during the scene change.
    b.FramesUntil([&] {
      sawPanel = sawPanel || (CanvasScriptSplash::instance && b.Screen() == CanvasStats::PrivacyPolicy);
      return sawPanel || b.ActiveScene() == kMenu;
    });
    EXPECT_EQ(b.ActiveScene() == kMenu, c.skips);
    EXPECT_EQ(sawPanel, !c.skips);
  }
}

TEST(BootGate, AcceptWithoutNetworkKeepsTryAgainUsableAndTheLoadCompletesOnceTheNetworkIsBack) {
  Boot b(true);
  b.ToPrivacyPanel();
  b.Network(false);
  b.Click("SplashCanvas/PrivacyPolicy/AcceptButton");
  // The acceptance is stored at once and does not depend on the network, so a restart would not
  // ask again.
  EXPECT_EQ(b.w->GetSystem<engine::Preferences>().GetInt("PrivacyPolicy"), 1);
  EXPECT_EQ(b.Screen(), CanvasStats::InternetNotAvailable) << "the no-internet state over the loading screen";
  EXPECT_EQ(b.TimeScale(), 0.0f);
  EXPECT_TRUE(b.w->Find("SplashCanvas/NoInternet/TryAgainButton")->ActiveInHierarchy());
  EXPECT_TRUE(CanvasScriptSplash::instance->loading->HasPendingLoad()) << "the menu load waits, held";

  // A second check over the shown state keeps remembering the loading underneath.
  b.Gate().ShowPanel();
  // If the second call recorded the state now on screen, the covered state would be the
  // no-internet one, and try-again would lead back to itself.
  EXPECT_EQ(b.Gate().CoveredState(), CanvasStats::Loading);
  b.w.Step(600);
  EXPECT_EQ(b.ActiveScene(), kBoot);
  EXPECT_EQ(b.Screen(), CanvasStats::InternetNotAvailable);

  b.Network(true);
  b.Click("SplashCanvas/NoInternet/TryAgainButton");
  EXPECT_EQ(b.Screen(), CanvasStats::Loading);
  EXPECT_EQ(b.TimeScale(), 1.0f);
  engine::LogCapture log;
  // Counted from the click, so the bar has to run its full 4 s after the wait; being held for 600
  // frames does not shorten it.
  const int frames = b.FramesUntil([&] { return b.ActiveScene() == kMenu; }, 400);
  EXPECT_GE(frames, 240) << "a full bar of at least 4 s";
  EXPECT_EQ(log.Count("Loading Complete"), 1);
  EXPECT_EQ(b.Screen(), CanvasStats::MainScreen) << "the menu scene's own canvas";
}

}  // namespace
