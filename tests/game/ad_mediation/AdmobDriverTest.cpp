// The first ad SDK driver: start-up, the ad floors, interstitial and rewarded ads.

#include <gtest/gtest.h>

#include <stdexcept>

#include "AdsFixture.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/services/max/MaxSdkDriver.h"

namespace ads_test {
namespace {

using admob::AdFormat;
using admob::LoadOutcome;
using Strings = std::vector<std::string>;

// Steps one frame at a time instead of calling Start(), since what must not have happened yet is
// part of the check: Init sends nothing, frame 1 completes the initialisation, frame 2 runs the
// queued loads and frame 3 brings their answers.
TEST(AdmobStartUp, WithAdsOnTheSixLoadsGoOutInOrderAfterTheInitialisation) {
  AdsFixture f;
  engine::LogCapture log;
  f.facade->Init();
  EXPECT_TRUE(f.Net().Requests().empty());
  f.w.Step();
  EXPECT_TRUE(log.Contains("Initialization complete."));
  EXPECT_TRUE(f.Net().Requests().empty()) << "the loads go through the main-thread dispatcher";
  f.w.Step();
  Strings order;
  // Format and unit id are joined so that a load sent for the wrong format or at the wrong floor
  // shows up as well as a wrong order.
  for (const auto& r : f.Net().Requests()) order.push_back(std::string(admob::ToString(r.format)) + " " + r.unitId);
  EXPECT_EQ(order, (Strings{"app-open appopen-high", "interstitial inter-high", "banner banner-high", "rewarded rewarded-high",
                            "interstitial inter-high", "banner banner-high"}));
  f.w.Step();
  EXPECT_TRUE(f.admob->interstitialAd.CanShowAd()) << "the second of the two loads in flight is held";
  EXPECT_EQ(log.Count("Interstitial ad loaded."), 2);
  EXPECT_TRUE(f.admob->rewardedAd.CanShowAd());
  EXPECT_TRUE(f.admob->appOpenAd.CanShowAd());
  // Both banner loads filled, and the second banner does not replace the first.
  EXPECT_EQ(f.Net().LiveBannerCount(), 2);
}

TEST(AdmobStartUp, WithAdsOffNothingLoadsAndNothingIsLogged) {
  AdsFixture f;
  // Set after the fixture is built, because its constructor resets the game statics.
  GlobalConstant::AdsON = false;
  engine::LogCapture log;
  f.Start();
  f.w.Step(60);
  EXPECT_FALSE(log.Contains("Initialization complete."));
  EXPECT_TRUE(f.Net().Requests().empty());
  // The network itself still starts; the switch holds back the loads and the log line.
  EXPECT_TRUE(f.Net().Initialized());
}

TEST(AdmobStartUp, TwoInterstitialLoadsInFlightShareOneCounter) {
  // Both start-up loads fail at High: the first failure moves the counter to Meduim and
  // asks there, the second moves it on to Simple and asks there; whichever fills last is
  // held.
  AdsFixture f;
  // Just the High unit is scripted to fail, so the units of the lower floors fill by default.
  f.Net().SetScript("inter-high", {LoadOutcome::Fail, "No fill.", 0.0, {}});
  f.Start();
  // Start() ends in the frame that answers the first two loads. Both failures ask again within
  // that frame, so four requests are on record while the last two are still unanswered.
  EXPECT_EQ(f.Requested(AdFormat::Interstitial), (Strings{"inter-high", "inter-high", "inter-mid", "inter-low"}));
  EXPECT_EQ(f.admob->interAdRequestFloorType, Floor::Simple);
  f.w.Step();
  EXPECT_EQ(f.admob->interstitialAd.AdUnitId(), "inter-low");
  EXPECT_EQ(f.admob->interAdRequestFloorType, Floor::Simple) << "a fill leaves the counter";
}

// Every format failing at every floor: three loads (High, Meduim, Simple), then a request
// that only resets the counter, and nothing more.
struct FloorCase {
  const char* name;
  AdFormat format;
  Strings units;
  const char* failLine;
  // Pointers to members let one test body drive formats that each have their own counter field and
  // request method.
  Floor KVZ_Admob::*counter;
  void (KVZ_Admob::*request)();
};

// The failure lines end in "No fill.", the default message of FailAll, so the two must change
// together. The units run from High down to Simple and repeat the ids the fixture puts in the
// configuration store.
const FloorCase kFloorCases[] = {
    {"interstitial", AdFormat::Interstitial, {"inter-high", "inter-mid", "inter-low"},
     "Interstitial ad failed to load with error: No fill.", &KVZ_Admob::interAdRequestFloorType,
     &KVZ_Admob::RequestAndLoadInterstitialAd},
    {"rewarded", AdFormat::Rewarded, {"rewarded-high", "rewarded-mid", "rewarded-low"},
     "Rewarded ad failed to load with error: No fill.", &KVZ_Admob::rewardedFlooringType, &KVZ_Admob::RequestAndLoadRewardedAd},
    {"app-open", AdFormat::AppOpen, {"appopen-high", "appopen-mid", "appopen-low"},
     "App open ad failed to load with error: No fill.", &KVZ_Admob::appOpenAdRequestFloorType,
     &KVZ_Admob::RequestAndLoadAppOpenAd},
};

TEST(AdFloors, EveryFormatFailingAtEveryFloorStopsAfterThreeLoads) {
  for (const FloorCase& c : kFloorCases) {
    SCOPED_TRACE(c.name);
    AdsFixture f;
    f.facade->Init();  // the ids; the start-up loads are of no interest here
    // With ads off, the start-up frames send no loads, so Requested() later lists nothing but what
    // this test asks for.
    GlobalConstant::AdsON = false;
    f.w.Step(3);
    GlobalConstant::AdsON = true;
    f.FailAll();
    engine::LogCapture log;
    (f.admob->*c.request)();
    // Three frames are enough for the three failures; the others would reveal a driver that keeps
    // retrying.
    f.w.Step(10);
    EXPECT_EQ(f.Requested(c.format), c.units) << "one floor a frame, each retried at once";
    EXPECT_EQ(log.Count(c.failLine), 3);
    // Each failure moves the counter on and asks again: High, Meduim, Simple, then Failed. The
    // request made at Failed puts the counter back to High and sends nothing, which leaves three
    // loads on record and not four.
    EXPECT_EQ(f.admob->*c.counter, Floor::High) << "the fourth request only resets";
    (f.admob->*c.request)();
    // No frame runs between the request and this check, so the fourth entry is the request itself
    // and not a retry.
    EXPECT_EQ(f.Requested(c.format).size(), 4u) << "the next request starts at High again";
    EXPECT_EQ(f.Requested(c.format).back(), c.units.front());
  }
}

TEST(AdFloors, ACounterSetToFailedInTheSceneOnlyResetsOnItsFirstRequest) {
  for (const FloorCase& c : kFloorCases) {
    SCOPED_TRACE(c.name);
    AdsFixture f;
    f.admob->*c.counter = Floor::Failed;
    // Init is not called in this test, so the per-floor ids of the configuration store play no
    // part. Setting all three High ids covers whichever format the row names.
    f.admob->InterHighFloorID = f.admob->rewardedIDHigh = f.admob->appOpenIDHigh = "scene-high";
    (f.admob->*c.request)();
    f.w.Step();
    EXPECT_TRUE(f.Requested(c.format).empty());
    EXPECT_EQ(f.admob->*c.counter, Floor::High);
    (f.admob->*c.request)();
    EXPECT_EQ(f.Requested(c.format), Strings{"scene-high"}) << "the ids the component holds";
  }
}

TEST(AdFloors, AFloorThatFilledIsWhereTheNextLoadStarts) {
  AdsFixture f;
  f.Start();
  // Scripted after Start(), so the ad already held stays good and the reload after its close is
  // the first to fail.
  f.Net().SetScript("inter-high", {LoadOutcome::Fail, "No fill.", 0.0, {}});
  f.facade->ShowInterstitial("IButton");  // shows the one loaded at start
  f.Net().CloseShowingAd();
  f.w.Step(3);  // the close reloads: High fails, Meduim fills
  EXPECT_EQ(f.Requested(AdFormat::Interstitial), (Strings{"inter-high", "inter-high", "inter-high", "inter-mid"}));
  EXPECT_EQ(f.admob->interAdRequestFloorType, Floor::Meduim);
  ASSERT_TRUE(f.admob->interstitialAd.CanShowAd());

  f.Net().SetScript("inter-mid", {LoadOutcome::Fail, "No fill.", 0.0, {}});
  // Empty answers with neither an ad nor an error, a separate path from Fail that must move the
  // counter in the same way.
  f.Net().SetScript("inter-low", {LoadOutcome::Empty, "", 0.0, {}});
  engine::LogCapture log;
  f.facade->ShowInterstitial("IButton");
  f.Net().CloseShowingAd();
  f.w.Step(5);
  // The second reload begins at Meduim, where the previous one filled: inter-mid fails, inter-low
  // comes back empty, and no further inter-high is sent.
  EXPECT_EQ(f.Requested(AdFormat::Interstitial), (Strings{"inter-high", "inter-high", "inter-high", "inter-mid", "inter-mid",
                                                          "inter-low"}));
  EXPECT_TRUE(log.Contains("Interstitial ad failed to load.")) << "neither ad nor error counts as a failure";
  EXPECT_EQ(f.admob->interAdRequestFloorType, Floor::High) << "Failed, then reset by the request after Simple";
}

TEST(Interstitial, NotLoadedReloadsLogsAndShowsNothing) {
  AdsFixture f;
  f.Start();
  ASSERT_TRUE(f.admob->interstitialAd.CanShowAd());
  f.admob->RequestAndLoadInterstitialAd();  // destroys the held ad; the new one is in flight
  EXPECT_TRUE(f.admob->interstitialAd) << "the field keeps the destroyed ad";
  engine::LogCapture log;
  KVZ_Admob::isInterstialAdPresent = false;
  GlobalConstant::ISMAXON = true;
  // Clearing the registered instance while the switch is on makes the fallback meet an empty
  // reference; the show must then just log and reload.
  AppLovinMax::Instance = {};
  f.admob->ShowInterstitial();
  EXPECT_FALSE(f.Net().Showing());
  EXPECT_FALSE(KVZ_Admob::isInterstialAdPresent);
  EXPECT_EQ(log.Lines(), (Strings{"Requesting Interstitial ad.", "Interstitial ad is not ready yet."}));
  // Two loads from the start-up, one asked for directly above, and one sent by the show that found
  // nothing ready.
  EXPECT_EQ(f.Requested(AdFormat::Interstitial).size(), 4u);
  AppLovinMax::Instance = f.max->AsRef<AppLovinMax>();
  f.admob->ShowInterstitial();  // the fallback to the second driver, which shows nothing yet
  EXPECT_FALSE(log.HasErrors());
  // This frame answers the loads in flight, so the next show finds an ad.
  f.w.Step();
  f.admob->ShowInterstitial();
  EXPECT_TRUE(f.Net().Showing());
  EXPECT_TRUE(KVZ_Admob::isInterstialAdPresent);
  f.Net().CloseShowingAd();
  log.Clear();
  f.w.Step();
  EXPECT_EQ(log.Lines(), (Strings{"Interstitial ad closed.", "Requesting Interstitial ad."}));
}

TEST(Rewarded, TheCallbackRunsOnTheCloseEarnedOrNotThenTheNextLoadGoesOut) {
  struct Case {
    const char* name;
    bool watched;
    Strings lines;
  };
  // The callback logs into the same capture as the driver, so its place among the driver's lines
  // is checked too. In both rows the next load is requested before the "closed" line is written.
  const Case cases[] = {
      {"closed before the reward", false, {"Rewarded ad opening.", "callback", "Requesting Rewarded ad.", "Rewarded ad closed."}},
      {"watched to its end", true,
       {"Rewarded ad opening.", "Rewarded ad granted a reward: 1", "callback", "Requesting Rewarded ad.", "Rewarded ad closed."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsFixture f;
    f.Start();
    engine::LogCapture log;
    f.facade->ShowRewardedAd([] { engine::Log::Info("callback"); }, "resumeButton");
    // Cleared after the show was asked for, so a true value at the end can come only from the
    // reward.
    KVZ_Admob::isInterstialAdPresent = false;
    f.w.Step();
    c.watched ? f.Net().WatchShowingAdToEnd() : f.Net().CloseShowingAd();
    f.w.Step();
    EXPECT_EQ(log.Lines(), c.lines);
    EXPECT_EQ(KVZ_Admob::isInterstialAdPresent, c.watched) << "the reward marks a full-screen ad";
    EXPECT_EQ(f.Requested(AdFormat::Rewarded), (Strings{"rewarded-high", "rewarded-high"}));
  }
}

TEST(Rewarded, ARequestWhileTheShownAdIsStillHeldAsksThatAdAgain) {
  AdsFixture f;
  f.Start();
  // The 1.0 holds back the answer to the next load for about a second. Meanwhile the driver still
  // has the ad that was shown, which is the state this test needs; StepSeconds(1.1) below outlasts
  // it.
  f.Net().SetScript("rewarded-high", {LoadOutcome::Fill, "", 1.0, {}});
  int runs = 0;
  f.facade->ShowRewardedAd([&runs] { ++runs; }, "resumeButton");
  f.Net().WatchShowingAdToEnd();
  f.w.Step();
  ASSERT_EQ(runs, 1);
  ASSERT_TRUE(f.admob->rewardedAd) << "still held while the next one loads";
  f.facade->ShowRewardedAd([&runs] { ++runs; }, "resumeButton");
  EXPECT_TRUE(f.w->GetSystem<engine::Device>().Toasts().empty());
  // One load from the start-up and one from the close. The driver still holds an ad, so it takes
  // neither the toast path nor the reload path.
  EXPECT_EQ(f.Requested(AdFormat::Rewarded).size(), 2u) << "no reload";
  EXPECT_FALSE(f.Net().Showing()) << "an ad already shown cannot show again";
  EXPECT_EQ(f.Net().Happenings().back().kind, admob::AdHappening::Kind::FailedToShow);
  f.w.StepSeconds(1.1);
  f.facade->ShowRewardedAd([&runs] { runs += 10; }, "resumeButton");
  EXPECT_TRUE(f.Net().Showing()) << "the next one, once loaded";
}

// The second driver as the first one's fallback finds it.
enum class Second { Started, NeverStarted, Gone };

struct FallbackCase {
  const char* name;
  bool maxOn;  // GlobalConstant::ISMAXON at the request
  Second second;
};

// The fallback needs both the switch and a live second driver, and an ad appears only if that
// driver was also started. Each of the first three rows takes away one of these conditions; the
// last has them all.
const FallbackCase kFallbackCases[] = {
    {"second SDK off", false, Second::Started},
    {"second SDK on, no live second driver", true, Second::Gone},
    {"second SDK on, the second driver never started", true, Second::NeverStarted},
    {"second SDK on, the second driver started", true, Second::Started},
};

// A started first driver that holds no ad (every load fails), the second driver as the
// row has it, and a router.
void ArrangeFallback(AdsFixture& f, const FallbackCase& c) {
  // Must come before Start(), or the start-up loads would fill and the first driver would hold
  // ads.
  f.FailAll();
  f.Start();
  // Lets the retries run out and the counters return to High. A counter left at Failed would use
  // up the next request as a mere reset, and the tests below count one reload for it.
  f.w.Step(5);
  ASSERT_FALSE(f.admob->interstitialAd);
  ASSERT_FALSE(f.admob->rewardedAd);
  if (c.second == Second::Started) f.StartMax();
  if (c.second == Second::Gone) f.DestroyMax();
  // Must follow StartMax(), which turns the switch on by itself; the row's value would otherwise
  // be overwritten.
  GlobalConstant::ISMAXON = c.maxOn;
  KVZ_Admob::isInterstialAdPresent = false;
}

TEST(Fallback, AnInterstitialNotLoadedReachesTheSecondDriverWhenItsSwitchIsOn) {
  using engine::services::max::MaxAdFormat;
  for (const FallbackCase& c : kFallbackCases) {
    SCOPED_TRACE(c.name);
    // The router is needed here because the expected events are read from the primary analytics
    // service.
    AdsFixture f({.router = true});
    ArrangeFallback(f, c);
    // Events and requests from the arrangement are already on record, so the test compares only
    // what is added after these two baselines.
    const std::size_t primary = f.PrimaryNames().size();
    const int requests = f.Net().RequestCount(AdFormat::Interstitial);
    engine::LogCapture log;
    f.admob->ShowInterstitial();
    const bool reached = c.maxOn && c.second != Second::Gone;
    const bool shown = reached && c.second == Second::Started;
    Strings events;
    // The second driver reports first, shown or failed, and the first driver adds its own failure
    // afterwards. Example: switch on but never started gives ADS_INTER_Max_Inter_Failed, then
    // GD_Other_Admob_Inter_Failed.
    if (reached) events.push_back(shown ? "ADS_INTER_Max_Inter_Shown" : "ADS_INTER_Max_Inter_Failed");
    events.push_back("GD_Other_Admob_Inter_Failed");
    const Strings names = f.PrimaryNames();
    // PrimaryNames() builds a new vector on each call, so both iterators must come from the one
    // stored copy.
    EXPECT_EQ(Strings(names.begin() + static_cast<std::ptrdiff_t>(primary), names.end()), events);
    EXPECT_EQ(f.MaxNet().IsShowing(MaxAdFormat::Interstitial), shown);
    EXPECT_EQ(KVZ_Admob::isInterstialAdPresent, shown) << "set by the driver that shows";
    EXPECT_EQ(f.Net().RequestCount(AdFormat::Interstitial), requests + 1) << "the first driver reloads in every case";
    EXPECT_TRUE(log.Contains("Interstitial ad is not ready yet."));
    EXPECT_FALSE(log.HasErrors());
  }
}

TEST(Rewarded, NotLoadedShowsTheToastFallsBackAndReloads) {
  using engine::services::max::MaxAdFormat;
  for (const FallbackCase& c : kFallbackCases) {
    SCOPED_TRACE(c.name);
    AdsFixture f;
    ArrangeFallback(f, c);
    int runs = 0;
    engine::LogCapture log;
    f.facade->ShowRewardedAd([&runs] { ++runs; }, "resumeButton");
    EXPECT_EQ(f.w->GetSystem<engine::Device>().Toasts(), Strings{"Reward is not Loaded yet"});
    // Three failed start-up loads, one per floor, plus the reload sent by this show.
    EXPECT_EQ(f.Requested(AdFormat::Rewarded).size(), 4u);
    const bool reached = c.maxOn && c.second != Second::Gone;
    const bool shown = reached && c.second == Second::Started;
    // After DestroyMax() the fixture's raw pointer no longer refers to a live component, so it
    // must not be read in that row.
    if (c.second != Second::Gone) {
      EXPECT_EQ(static_cast<bool>(f.max->action), reached) << "the second driver keeps the callback";
    }
    EXPECT_EQ(f.MaxNet().IsShowing(MaxAdFormat::Rewarded), shown);
    f.w.Step(5);
    EXPECT_EQ(runs, 0) << "nothing before a reward";
    if (shown) {
      f.MaxNet().Close(MaxAdFormat::Rewarded, /*watchedToEnd=*/true);
      f.w.Step(2);
    }
    EXPECT_EQ(runs, shown ? 1 : 0) << "the second driver runs it on its reward; without an ad nothing runs it";
    EXPECT_FALSE(log.HasErrors());
  }
}

TEST(Rewarded, AFaultInTheGamesCallbackIsLoggedAndStaysOutOfTheAdEvent) {
  AdsFixture f;
  f.Start();
  f.facade->ShowRewardedAd([] { throw engine::EngineError("no checkpoint for objective index 9"); }, "resumeButton");
  // Capturing starts after the show, so the single error expected below can only stem from the
  // close.
  engine::LogCapture log;
  f.Net().CloseShowingAd();
  f.w.Step();
  const Strings errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("KVZ_Admob.reward callback"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("no checkpoint for objective index 9"), std::string::npos);
  EXPECT_TRUE(log.Contains("Rewarded ad closed.")) << "the close handler goes on";
  // The reload comes after the callback in the close handler, so a second request proves that the
  // exception did not cut the handler short.
  EXPECT_EQ(f.Requested(AdFormat::Rewarded).size(), 2u);
}

TEST(AdsOff, EveryRequestAndShowOfTheDriverReturnsAtOnce) {
  AdsFixture f;
  // Started with ads on, so an interstitial and a rewarded ad are ready and the switch alone
  // explains why nothing shows.
  f.Start();
  GlobalConstant::AdsON = false;
  int runs = 0;
  f.admob->ShowInterstitial();
  f.admob->ShowRewardedAdmob([&runs] { ++runs; });
  f.admob->RequestAndLoadInterstitialAd();
  f.admob->RequestAndLoadRewardedAd();
  f.admob->RequestAndLoadAppOpenAd();
  f.w.Step(3);
  EXPECT_FALSE(f.Net().Showing());
  EXPECT_EQ(runs, 0);
  // The six start-up loads and nothing since.
  EXPECT_EQ(f.Net().Requests().size(), 6u);
}

TEST(AdmobStatus, OptionalLinesFollowTheLoggerSwitchAndTheInspectorReports) {
  AdsFixture f;
  GlobalConstant::isLogger = false;
  engine::LogCapture log;
  f.Start();
  // These lines are written even with the logger switch off; the banner line appears twice because
  // the start-up asks for two banners.
  EXPECT_EQ(log.Lines(), (Strings{"Application.version " + std::string(engine::Device::AppVersion()), "Initialization complete.",
                                  "Requesting Banner ad.", "Requesting Banner ad."}));
  GlobalConstant::isLogger = true;
  log.Clear();
  f.admob->OpenAdInspector();
  // Set between the two openings, before either report is delivered. The first still reports
  // success, so each opening keeps the result that applied when it was made.
  f.Net().SetInspectorError("Inspector unavailable");
  f.admob->OpenAdInspector();
  f.w.Step();
  EXPECT_EQ(log.Lines(), (Strings{"Opening Ad inspector.", "Opening Ad inspector.", "Ad inspector opened successfully.",
                                  "Ad inspector failed to open with error: Inspector unavailable"}));
  EXPECT_EQ(f.Net().InspectorOpenCount(), 2);
}

}  // namespace
}  // namespace ads_test
