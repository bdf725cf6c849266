// The first ad SDK's network: scripted loads, the life of a shown ad, banner views, and the
// rule that nothing answers inside the call that asked.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/services/admob/AdNetwork.h"
#include "support/TestWorld.h"

namespace {

using namespace engine::services::admob;
using testing_support::TestWorld;

// What a load completion received.
struct Answer {
  bool called = false;
  bool ad = false;
  std::optional<std::string> error;
};

// The answer fills in when the network delivers it.
std::shared_ptr<Answer> LoadInterstitial(TestWorld& w, const std::string& unit, InterstitialAd* out = nullptr) {
  // The answer arrives in a later frame, after this helper has returned, so the callback shares
  // ownership of it with the test. The raw out pointer has no such protection: its target must
  // live until the load has been answered.
  auto answer = std::make_shared<Answer>();
  MobileAds(*w).LoadInterstitialAd(unit, AdRequest{}, [answer, out](InterstitialAd ad, std::optional<AdError> error) {
    answer->called = true;
    answer->ad = static_cast<bool>(ad);
    if (error) answer->error = error->GetMessage();
    // This also runs for a failed or empty load, so out then receives an ad that converts to
    // false.
    if (out) *out = ad;
  });
  EXPECT_FALSE(answer->called) << "never inside the call that asked";
  return answer;
}

TEST(AdNetwork, LoadsAnswerAsScriptedPerUnitOrForAll) {
  struct Case {
    const char* name;
    // No value means SetScript is not called and the default decides. That differs from
    // AdScript{}, which is an explicit script that fills and so overrides a failing default.
    std::optional<AdScript> unitScript;  // for "unit-a"
    AdScript defaultScript;
    bool ad;
    std::optional<std::string> error;
  };
  // An AdScript lists the outcome, the message, the latency in seconds and an optional error for
  // Show. Fail passes its message on as the error. Empty gives an interstitial's callback neither
  // an ad nor an error, so the text "unused" must not turn up.
  const Case cases[] = {
      {"default fills", std::nullopt, {}, true, std::nullopt},
      {"default fails for all", std::nullopt, {LoadOutcome::Fail, "No fill.", 0.0, {}}, false, "No fill."},
      {"default answers with neither", std::nullopt, {LoadOutcome::Empty, "unused", 0.0, {}}, false, std::nullopt},
      {"the unit's own script wins", AdScript{LoadOutcome::Fail, "Network error", 0.0, {}}, {}, false, "Network error"},
      {"a unit that fills while all fail", AdScript{}, {LoadOutcome::Fail, "No fill.", 0.0, {}}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    auto& net = AdNetwork::Of(*w);
    net.SetDefaultScript(c.defaultScript);
    if (c.unitScript) net.SetScript("unit-a", *c.unitScript);
    auto a = LoadInterstitial(w, "unit-a");
    w.Step();
    ASSERT_TRUE(a->called) << "a latency of 0 answers in the next frame";
    EXPECT_EQ(a->ad, c.ad);
    EXPECT_EQ(a->error, c.error);
    ASSERT_EQ(net.Requests().size(), 1u);
    EXPECT_EQ(net.Requests()[0].unitId, "unit-a");
    EXPECT_EQ(net.Requests()[0].format, AdFormat::Interstitial);
  }
}

TEST(AdNetwork, LatencyRunsOnRealTimeFromTheNextFrame) {
  TestWorld w;
  auto& net = AdNetwork::Of(*w);
  // At 1/60 s a frame, 29 steps reach about 0.483 s, short of the 0.5 s latency, and the 30th
  // reaches it. With the time scale at 0, only unscaled time can bring the answer.
  net.SetScript("slow", {LoadOutcome::Fill, "", 0.5, {}});
  w->GetTime().SetTimeScale(0.0f);  // game time frozen: loads still answer
  auto a = LoadInterstitial(w, "slow");
  w.Step(29);
  EXPECT_FALSE(a->called);
  w.Step();
  EXPECT_TRUE(a->called) << "0.5 s at 1/60 s: frame 30 after the request";
  EXPECT_TRUE(a->ad);
}

TEST(AdNetwork, AShownAdStaysUntilClosedAndAWatchedRewardedAdGrantsItsRewardFirst) {
  struct Case {
    const char* name;
    bool watch;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"closed early", false, {"opened", "impression", "closed"}},
      {"watched to its end", true, {"opened", "impression", "reward 1", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    auto& net = AdNetwork::Of(*w);
    RewardedAd ad;
    // The callback writes to the local ad by reference, so ad has to outlive the step that
    // delivers the load. The copy it receives is the handle the test then shows.
    MobileAds(*w).LoadRewardedAd("rw", AdRequest{}, [&ad](RewardedAd loaded, std::optional<AdError>) { ad = loaded; });
    w.Step();
    ASSERT_TRUE(ad.CanShowAd());
    // The handlers are attached before Show and share one list with the reward callback, so the
    // test checks the order across all of them as well as their number.
    std::vector<std::string> events;
    ad.OnOpened([&] { events.push_back("opened"); });
    ad.OnImpression([&] { events.push_back("impression"); });
    ad.OnClosed([&] { events.push_back("closed"); });
    ad.Show([&](const Reward& r) { events.push_back("reward " + std::to_string(static_cast<int>(r.amount))); });
    // Show takes the ad at once, as the next checks prove, but its events wait for a later frame.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad.CanShowAd()) << "false once shown";
    ASSERT_TRUE(net.Showing());
    EXPECT_EQ(net.Showing()->format, AdFormat::Rewarded);
    // 600 frames are 10 s at 1/60 s, and without SetAutoClose no amount of time ends the ad.
    w.Step(600);
    EXPECT_TRUE(net.Showing()) << "stays on screen until closed";
    // Either call returns true because an ad is on screen, and clears Showing immediately. The
    // closing events are still queued, hence the extra step before the list is compared.
    EXPECT_TRUE(c.watch ? net.WatchShowingAdToEnd() : net.CloseShowingAd());
    EXPECT_FALSE(net.Showing());
    w.Step();
    EXPECT_EQ(events, c.events);
  }
}

TEST(AdNetwork, AutoCloseWatchesTheAdToItsEnd) {
  TestWorld w;
  auto& net = AdNetwork::Of(*w);
  net.SetAutoClose(2.0);
  RewardedAd ad;
  MobileAds(*w).LoadRewardedAd("rw", AdRequest{}, [&ad](RewardedAd loaded, std::optional<AdError>) { ad = loaded; });
  w.Step();
  bool rewarded = false;
  ad.Show([&](const Reward&) { rewarded = true; });
  // The two waits bracket the 2 s limit: after 1.9 s the ad is still up, after 2.1 s in total it
  // is gone. The reward shows that auto-close counts as watching to the end, not as closing early.
  w.StepSeconds(1.9);
  EXPECT_TRUE(net.Showing());
  w.StepSeconds(0.2);
  EXPECT_FALSE(net.Showing());
  EXPECT_TRUE(rewarded);
}

TEST(AdNetwork, ShowsThatCannotHappenReportAFailureInstead) {
  TestWorld w;
  auto& net = AdNetwork::Of(*w);
  InterstitialAd first;
  InterstitialAd second;
  LoadInterstitial(w, "a", &first);
  LoadInterstitial(w, "b", &second);
  // The load of "c" itself succeeds. The last field only makes the later Show fail with this
  // message.
  net.SetScript("c", {LoadOutcome::Fill, "", 0.0, "Internal error"});
  InterstitialAd third;
  LoadInterstitial(w, "c", &third);
  w.Step();
  std::vector<std::string> failures;
  // All three ads report into one list, so its order is the order of the failed Show calls below.
  for (auto* ad : {&first, &second, &third}) ad->OnFailedToShow([&](const AdError& e) { failures.push_back(e.GetMessage()); });

  first.Show();
  second.Show();  // while the first is on screen
  // Closing without a step frees the screen immediately. The next first.Show() therefore fails
  // because that ad is used up, not because another one is showing.
  net.CloseShowingAd();
  first.Show();  // already shown
  // The failure from the second ad's earlier Show is still queued here. It is delivered all the
  // same, in contrast to a banner's queued events, which Destroy drops.
  second.Destroy();
  EXPECT_FALSE(second.CanShowAd());
  second.Show();  // destroyed
  third.Show();   // scripted failure
  // A Show that fails by script uses the ad up as well, so it can't be tried again.
  EXPECT_FALSE(third.CanShowAd());
  w.Step();
  EXPECT_EQ(failures, (std::vector<std::string>{"Another full-screen ad is showing.", "The ad has already been shown.",
                                                "The ad has been destroyed.", "Internal error"}));
  EXPECT_FALSE(net.Showing());
}

// Records the app's pause calls.
class PauseProbe : public engine::Component {
 public:
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};
ENGINE_REGISTER_COMPONENT(PauseProbe, "AdNetworkTest.PauseProbe") {}

TEST(AdNetwork, AFullScreenAdPausesTheAppOnlyOnIosWithTheOption) {
  struct Case {
    const char* name;
    engine::RuntimePlatform platform;
    bool option;
    // An empty list also means that the app must not be paused while the ad is up, which is how
    // the check after Show uses it.
    std::vector<bool> calls;
  };
  const Case cases[] = {
      {"iOS with the option", engine::RuntimePlatform::IPhonePlayer, true, {true, false}},
      {"iOS without it", engine::RuntimePlatform::IPhonePlayer, false, {}},
      {"Android with the option", engine::RuntimePlatform::Android, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    w->GetSystem<engine::Device>().SetPlatform(c.platform);
    auto& probe = w->CreateObject("Probe").AddComponent<PauseProbe>();
    MobileAds sdk(*w);
    sdk.SetIosAppPauseOnFullScreenAd(c.option);
    InterstitialAd ad;
    LoadInterstitial(w, "a", &ad);
    w.Step();
    ad.Show();
    w.Step();
    EXPECT_EQ(w->IsApplicationPaused(), !c.calls.empty());
    AdNetwork::Of(*w).CloseShowingAd();
    w.Step();
    // With the option on iOS, the ad's opening gives true and its closing gives false. In the
    // other cases the probe hears nothing.
    EXPECT_EQ(probe.calls, c.calls);
    EXPECT_FALSE(w->IsApplicationPaused());
  }
}

TEST(AdNetwork, OnIosTheAppResumesOnceWhenItCameBackFromTheBackgroundWhileTheAdShowed) {
  TestWorld w;
  w->GetSystem<engine::Device>().SetPlatform(engine::RuntimePlatform::IPhonePlayer);
  auto& probe = w->CreateObject("Probe").AddComponent<PauseProbe>();
  MobileAds(*w).SetIosAppPauseOnFullScreenAd(true);
  InterstitialAd ad;
  LoadInterstitial(w, "a", &ad);
  w.Step();
  ad.Show();
  w.Step();
  ASSERT_TRUE(w->IsApplicationPaused());
  // The app is already paused by the ad, yet this call reaches the probe as a second true. The
  // false after it is the only resume: closing the ad must not add another.
  w->SetApplicationPaused(true);  // to the background and back while the ad shows
  w->SetApplicationPaused(false);
  AdNetwork::Of(*w).CloseShowingAd();
  w.Step();
  EXPECT_EQ(probe.calls, (std::vector<bool>{true, true, false})) << "no second resume when the ad closes";
  EXPECT_FALSE(w->IsApplicationPaused());
}

TEST(AdNetwork, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  TestWorld w;
  InterstitialAd ad;
  LoadInterstitial(w, "a", &ad);
  w.Step();
  int later = 0;
  // Opened is delivered before impression, so the throw comes first and the counter proves that
  // delivery goes on after it. The exception surfaces in Step, not in Show, and leaves exactly one
  // error in the log.
  ad.OnOpened([] { throw std::runtime_error("handler fault"); });
  ad.OnImpression([&] { ++later; });
  engine::LogCapture log;
  ad.Show();
  w.Step();
  EXPECT_EQ(later, 1);
  ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Lines(engine::LogLevel::Error)[0].find("handler fault"), std::string::npos);
}

TEST(AdNetwork, InitialisationInspectorAndDispatcherAnswerInALaterFrame) {
  TestWorld w;
  auto& net = AdNetwork::Of(*w);
  MobileAds sdk(*w);
  std::vector<std::string> seen;
  sdk.SetRaiseAdEventsOnMainThread(true);
  sdk.SetRequestConfiguration({});
  sdk.Initialize([&](const InitializationStatus&) { seen.push_back("initialised"); });
  sdk.ExecuteInUpdate([&] { seen.push_back("dispatched"); });
  sdk.OpenAdInspector([&](std::optional<AdError> e) { seen.push_back(e ? "inspector " + e->GetMessage() : "inspector ok"); });
  // Set between two opens that are both still unanswered. The first still reports ok and only the
  // second fails, so the result is fixed when the inspector is opened, not when the answer is
  // delivered.
  net.SetInspectorError("Inspector unavailable");
  sdk.OpenAdInspector([&](std::optional<AdError> e) { seen.push_back(e ? "inspector " + e->GetMessage() : "inspector ok"); });
  EXPECT_TRUE(seen.empty());
  // Initialize only queues the work. The flag turns true in the frame that also delivers the
  // callback.
  EXPECT_FALSE(net.Initialized());
  w.Step();
  // The main-thread queue runs at the start of the frame, the network with the timers.
  EXPECT_EQ(seen, (std::vector<std::string>{"dispatched", "initialised", "inspector ok", "inspector Inspector unavailable"}));
  EXPECT_TRUE(net.Initialized());
  EXPECT_TRUE(net.MainThreadEventsOption());
  EXPECT_EQ(net.RequestConfigurationCount(), 1);
  EXPECT_EQ(net.InspectorOpenCount(), 2);
}

TEST(AdNetwork, BannerViewsLoadShowHideAndDropEventsOnceDestroyed) {
  TestWorld w;
  auto& net = AdNetwork::Of(*w);
  MobileAds sdk(*w);
  std::vector<std::string> events;
  // The handlers run long after this lambda has returned, so each keeps its own copy of name. They
  // refer to events, which must outlive the views' callbacks.
  auto watch = [&events](BannerView& v, const std::string& name) {
    v.OnLoaded([&events, name] { events.push_back(name + " loaded"); });
    v.OnLoadFailed([&events, name](const AdError& e) { events.push_back(name + " failed " + e.GetMessage()); });
    v.OnImpression([&events, name] { events.push_back(name + " impression"); });
    v.OnOpened([&events, name] { events.push_back(name + " opened"); });
    v.OnClosed([&events, name] { events.push_back(name + " closed"); });
    v.OnPaid([&events, name](const engine::services::AdValue& p) {
      events.push_back(name + " paid " + std::to_string(p.valueMicros) + " " + p.currencyCode);
    });
  };
  BannerView shown = sdk.CreateBannerView("b1", AdSize::Banner(), AdPosition::Bottom);
  BannerView hidden = sdk.CreateBannerView("b1", AdSize::Banner(), AdPosition::Center);
  BannerView gone = sdk.CreateBannerView("b1", AdSize::Banner(), AdPosition::Top);
  // For a banner, Empty is reported as a load failure with the script's message, whereas an
  // interstitial's callback gets neither ad nor error.
  net.SetScript("b2", {LoadOutcome::Empty, "No fill.", 0.0, {}});
  BannerView failing = sdk.CreateBannerView("b2", AdSize::Banner(), AdPosition::TopLeft);
  for (auto [v, n] : {std::pair{&shown, "shown"}, {&hidden, "hidden"}, {&gone, "gone"}, {&failing, "failing"}}) {
    watch(*v, n);
    v->LoadAd({});
  }
  // Hidden before its load is answered: the view still loads, but gets no impression until it is
  // shown.
  hidden.Hide();
  gone.Destroy();
  EXPECT_TRUE(net.Inspect(shown).visible) << "a new view is visible";
  // The live views are shown, hidden and failing. A failed load does not end a view; only Destroy
  // takes one out of the count.
  EXPECT_EQ(net.LiveBannerCount(), 3);
  w.Step(2);
  EXPECT_EQ(events, (std::vector<std::string>{"shown loaded", "hidden loaded", "failing failed No fill.", "shown impression"}));
  EXPECT_TRUE(net.Inspect(shown).OnScreen());
  EXPECT_FALSE(net.Inspect(hidden).OnScreen());
  EXPECT_EQ(net.Inspect(hidden).position, AdPosition::Center);

  events.clear();
  // The impression held back by Hide becomes due now that the view is loaded, and the second Show
  // adds none.
  hidden.Show();
  hidden.Show();  // one impression per view
  EXPECT_TRUE(net.OpenBannerContent(shown));
  EXPECT_TRUE(net.CloseBannerContent(shown));
  // The amount is in millionths of the currency unit, so 1234 stands for 0.001234 USD.
  EXPECT_TRUE(net.PayBanner(shown, {0, 1234, "USD"}));
  EXPECT_FALSE(net.OpenBannerContent(failing)) << "not loaded";
  EXPECT_FALSE(net.PayBanner(gone, {0, 1, "USD"})) << "destroyed";
  // Opened, closed and paid were accepted above but not yet delivered. Destroying the view before
  // the step discards all three, which leaves just the other view's impression.
  shown.Destroy();  // its queued events go with it
  w.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"hidden impression"}));
  // Requests are counted as they are made, so the destroyed view and the failed one are included.
  EXPECT_EQ(net.RequestCount(AdFormat::Banner), 4);
}

}  // namespace
