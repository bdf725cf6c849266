// The second ad SDK's driver against the scripted network: start-up, the doubling retry
// on game time, the show operations and the rewarded callback.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/services/admob/AdNetwork.h"
#include "engine/services/max/MaxSdk.h"
#include "engine/services/max/MaxSdkDriver.h"
#include "game/ad_mediation/AppLovinMax.h"
#include "game/ad_mediation/KVZ_Admob.h"
#include "game/app_shell/GlobalConstant.h"
#include "support/TestWorld.h"
#include "support/game/GameStatics.h"

namespace {

using engine::services::max::LoadAnswer;
using engine::services::max::LoadRequest;
using engine::services::max::MaxAdFormat;
using engine::services::max::MaxErrorInfo;
using engine::services::max::MaxSdk;
using engine::services::max::MaxSdkDriver;

// One frame of the test world. Waits are padded with multiples of it, because an answer arrives a
// frame after its load.
constexpr double kFrame = 1.0 / 60.0;

// The game state the driver reads and writes outside its own object.
void ResetStatics() { testing_support::ResetGameStatics(); }

// Fresh game state for the whole of a test, before its driver wakes and after it is gone.
struct FreshStatics {
  FreshStatics() { ResetStatics(); }
  ~FreshStatics() { ResetStatics(); }
};

// Members are built from top to bottom and destroyed in reverse, and the fixture relies on it: the
// statics are reset before the driver wakes and again after the world is gone, and the log is
// already capturing when the driver is created. Keep this order when adding members.
struct AppLovinMaxTest : ::testing::Test {
  FreshStatics statics;
  testing_support::TestWorld w;
  engine::LogCapture log;
  // The world owns the component; this reference is valid only until its object is destroyed, as
  // one test below does.
  AppLovinMax& driver = w->CreateObject("AppLovinMax").AddComponent<AppLovinMax>();
  MaxSdkDriver& network = MaxSdkDriver::Of(*w);

  // Starts the SDK through Init and lets the first loads answer.
  void Start() {
    GlobalConstant::ISMAXON = true;
    driver.Init();
    // Frame 1 completes the initialisation and asks for both loads, frame 2 brings the answers.
    w.Step(2);
  }

  std::vector<LoadRequest> Loads(MaxAdFormat format) const {
    std::vector<LoadRequest> out;
    for (const auto& r : network.LoadRequests())
      if (r.format == format) out.push_back(r);
    return out;
  }

  int Count(const std::string& line) const { return log.Count(line); }

  // Filters by the start of the line, so a test can compare the exact order of rewarded events
  // without interstitial lines or callback errors in between.
  std::vector<std::string> RewardedLines() const {
    std::vector<std::string> out;
    for (const std::string& line : log.Lines())
      if (line.starts_with("Rewarded ad")) out.push_back(line);
    return out;
  }
};

TEST_F(AppLovinMaxTest, InitStartsTheSdkOnlyWithItsSwitchAndLoadsOnlyWithAdsOn) {
  struct Case {
    const char* name;
    bool ismaxon;
    bool adsOn;
    int initializeCalls;
    std::size_t loads;
  };
  for (const Case& c : {Case{"switch off", false, true, 0, 0}, Case{"ads off", true, false, 1, 0}, Case{"started", true, true, 1, 2}}) {
    SCOPED_TRACE(c.name);
    // Each row gets fresh statics and a world of its own, so switches and requests from the row
    // before cannot leak in. The fixture's own driver and network are not used here.
    ResetStatics();
    testing_support::TestWorld world;
    engine::LogCapture lines;
    auto& max = world->CreateObject("AppLovinMax").AddComponent<AppLovinMax>();
    max.MaxSdkKey = "sdk-key";
    GlobalConstant::ISMAXON = c.ismaxon;
    GlobalConstant::AdsON = c.adsOn;
    max.Init();
    EXPECT_TRUE(max.GetGameObject().IsKeptAcrossLoads());
    // Longer than the first retry wait of two seconds, so an unexpected late load or retry would
    // be counted.
    world.StepSeconds(5);
    auto& net = MaxSdkDriver::Of(*world);
    EXPECT_EQ(net.InitializeCalls(), c.initializeCalls);
    EXPECT_EQ(net.SdkKey(), c.ismaxon ? "sdk-key" : "");
    EXPECT_EQ(lines.Count("Application.version " + std::string(engine::Device::AppVersion())), 1);
    // With ads off the SDK is still initialised, but neither this line nor a load follows.
    EXPECT_EQ(lines.Count("MAX SDK Initialized"), c.loads > 0 ? 1 : 0);
    // A start also sets the first ad SDK's two options, as the facade does.
    auto& firstSdk = engine::services::admob::AdNetwork::Of(*world);
    EXPECT_EQ(firstSdk.IosPauseOption(), c.ismaxon);
    EXPECT_EQ(firstSdk.MainThreadEventsOption(), c.ismaxon);
    // An assertion that ends the test, since the checks below index into the list.
    ASSERT_EQ(net.LoadRequests().size(), c.loads);
    if (c.loads) {
      EXPECT_EQ(net.LoadRequests()[0].format, MaxAdFormat::Interstitial);
      EXPECT_EQ(net.LoadRequests()[0].unitId, max.InterstitialAdUnitId);
      EXPECT_EQ(net.LoadRequests()[1].format, MaxAdFormat::Rewarded);
      EXPECT_EQ(net.LoadRequests()[1].unitId, max.RewardedAdUnitId);
      EXPECT_TRUE(MaxSdk::Of(*world).IsInterstitialReady(max.InterstitialAdUnitId));
      EXPECT_TRUE(max.IsRewardedLoaded);
    }
  }
}

TEST_F(AppLovinMaxTest, FailedLoadsWaitTwoFourEightSecondsThenTwoAgainAfterASuccess) {
  for (MaxAdFormat format : {MaxAdFormat::Interstitial, MaxAdFormat::Rewarded}) {
    SCOPED_TRACE(std::string(ToString(format)));
    ResetStatics();
    testing_support::TestWorld world;
    auto& max = world->CreateObject("AppLovinMax").AddComponent<AppLovinMax>();
    auto& net = MaxSdkDriver::Of(*world);
    // The format's name doubles as the selector for queued answers, so the other format keeps
    // filling and does not disturb the timing.
    const std::string selector(ToString(format));
    const auto retries = [&] { return format == MaxAdFormat::Interstitial ? max.InterstitialRetryAttempt() : max.RewardedRetryAttempt(); };
    const auto scheduled = [&] { return format == MaxAdFormat::Interstitial ? max.ScheduledInterstitialLoad() : max.ScheduledRewardedLoad(); };
    const auto loads = [&] {
      std::vector<double> times;
      for (const auto& r : net.LoadRequests())
        if (r.format == format) times.push_back(r.gameTime);
      return times;
    };

    // Three failures are queued; the fourth load finds the queue empty and fills.
    net.QueueLoadAnswer(selector, LoadAnswer::Fail(), 3);
    GlobalConstant::ISMAXON = true;
    max.Init();
    world.Step(2);
    // The wait doubles with each failure in a row: 2 s after the first, 4 s after the second, 8 s
    // after the third. The two extra frames cover the retry going out and its answer, so the next
    // wait is already scheduled when the loop comes round.
    for (float delay : {2.0f, 4.0f, 8.0f}) {
      ASSERT_TRUE(scheduled());
      EXPECT_FLOAT_EQ(scheduled()->delay, delay);
      world.StepSeconds(delay + 2 * kFrame);
    }
    EXPECT_EQ(retries(), 0) << "the fourth load filled";
    EXPECT_FALSE(scheduled());

    // Shown and closed: the reload goes out at once; when it fails the wait is 2 s again.
    net.QueueLoadAnswer(selector, LoadAnswer::Fail());
    if (format == MaxAdFormat::Interstitial) {
      max.ShowInterstitial();
    } else {
      max.ShowRewardedAd(nullptr);
    }
    world.Step();
    ASSERT_TRUE(net.Close(format, true));
    // The first frame handles the close and asks for the reload, the second delivers its failure.
    world.Step(2);
    EXPECT_EQ(retries(), 1);
    world.StepSeconds(3);

    const std::vector<double> times = loads();
    // The start-up load, three retries, the reload after the close, and the retry of that reload.
    ASSERT_EQ(times.size(), 6u);
    // Each answer arrives one frame after its load; the wait counts from that frame on.
    const double waits[] = {2, 4, 8};
    // For example, the first gap is the 2 s wait plus the one frame that the failed load took to
    // answer. The gap between the fourth and fifth load is left out, as it depends on when the ad
    // was shown and closed.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(times[i + 1] - times[i], waits[i] + kFrame, 1e-6) << i;
    EXPECT_NEAR(times[5] - times[4], 2 + kFrame, 1e-6);
    EXPECT_EQ(retries(), 0);
  }
}

TEST_F(AppLovinMaxTest, TheRetryWaitsOnGameTimeAndStandsStillAtTimeScaleZero) {
  network.QueueLoadAnswer("interstitial", LoadAnswer::Fail());
  Start();
  // Stopped after Start(), when the failure has arrived and the 2 s wait has begun.
  w->GetTime().SetTimeScale(0.0f);
  w.StepSeconds(30);
  EXPECT_EQ(Loads(MaxAdFormat::Interstitial).size(), 1u);
  // The wait is paused and not dropped: it must still be scheduled after thirty seconds of
  // standing still.
  ASSERT_TRUE(driver.ScheduledInterstitialLoad());
  w->GetTime().SetTimeScale(1.0f);
  w.StepSeconds(2 + kFrame);
  EXPECT_EQ(Loads(MaxAdFormat::Interstitial).size(), 2u);
}

TEST_F(AppLovinMaxTest, AdsRemovedAfterTheStartKeepLoadingButRefuseBothShows) {
  // One failure for each of the two first loads, so both formats have a retry pending when the ads
  // are removed.
  network.QueueLoadAnswer("all", LoadAnswer::Fail(), 2);
  GlobalConstant::ISMAXON = true;
  driver.Init();
  w.Step();  // initialised; both loads asked
  AppLovinMax::isAdsRemove(true);
  w.StepSeconds(3);
  EXPECT_EQ(Loads(MaxAdFormat::Interstitial).size(), 2u) << "the retry went on";
  EXPECT_EQ(Loads(MaxAdFormat::Rewarded).size(), 2u);
  // An ad is ready, so the refusals below come from the removal and not from having nothing to
  // show.
  ASSERT_TRUE(MaxSdk::Of(*w).IsInterstitialReady(driver.InterstitialAdUnitId));

  bool rewarded = false;
  driver.ShowInterstitial();
  driver.ShowRewardedAd([&] { rewarded = true; });
  w.Step();
  EXPECT_FALSE(network.IsShowing(MaxAdFormat::Interstitial));
  EXPECT_FALSE(network.IsShowing(MaxAdFormat::Rewarded));
  EXPECT_FALSE(KVZ_Admob::isInterstialAdPresent);
  // The removal is checked before the callback is stored; compare the driver that was never
  // started, which does store it.
  EXPECT_FALSE(driver.action) << "a refused request stores no callback";
  EXPECT_FALSE(rewarded);
}

TEST_F(AppLovinMaxTest, TheRewardRunsTheCallbackStoredWhenItArrives) {
  Start();
  std::vector<std::string> ran;
  driver.ShowRewardedAd([&] { ran.push_back("first"); });
  w.Step();
  ASSERT_TRUE(network.IsShowing(MaxAdFormat::Rewarded));
  // There is a single slot for the callback, so this call replaces the first one although its ad
  // is still on screen.
  driver.ShowRewardedAd([&] { ran.push_back("second"); });  // none ready: only stored
  w.Step();
  EXPECT_TRUE(ran.empty());
  ASSERT_TRUE(network.Close(MaxAdFormat::Rewarded, true));
  w.Step(2);
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  // "displayed" appears once because the second request had no ad to show. The last "loaded" is
  // the reload that follows the dismissal.
  EXPECT_EQ(RewardedLines(), (std::vector<std::string>{"Rewarded ad loaded", "Rewarded ad displayed", "Rewarded ad received reward",
                                                       "Rewarded ad dismissed", "Rewarded ad loaded"}));
  EXPECT_FALSE(KVZ_Admob::isInterstialAdPresent) << "a rewarded show of this driver does not set it";
}

TEST_F(AppLovinMaxTest, AFaultInTheGamesCallbackIsLoggedAndStaysOutOfTheRewardEvent) {
  Start();
  driver.ShowRewardedAd([] { throw engine::EngineError("no checkpoint for objective index 9"); });
  w.Step();
  // Drops the lines of the start-up and the display, which leaves just those of the close to
  // compare.
  log.Clear();
  ASSERT_TRUE(network.Close(MaxAdFormat::Rewarded, true));
  w.Step(2);
  const std::vector<std::string> errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("AppLovinMax.reward callback"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("no checkpoint for objective index 9"), std::string::npos);
  EXPECT_EQ(RewardedLines(), (std::vector<std::string>{"Rewarded ad received reward", "Rewarded ad dismissed", "Rewarded ad loaded"}))
      << "the handler goes on";
}

TEST_F(AppLovinMaxTest, RewardedEventsWithoutACallbackOrErrorInformationStillLog) {
  // Answers are used up in the order queued: the first load fails without error information, the
  // retry fails with it, and the third load fills.
  network.QueueLoadAnswer("rewarded", LoadAnswer::FailWithoutInfo());
  network.QueueLoadAnswer("rewarded", LoadAnswer::Fail("No Fill", 204));
  Start();
  // The two steps cover the 2 s and 4 s waits, each with two frames for the retry and its answer.
  w.StepSeconds(2 + 2 * kFrame);
  w.StepSeconds(4 + 2 * kFrame);
  // Counted as a whole line: as a prefix, this text would match the next expected line too and
  // give 2.
  EXPECT_EQ(Count("Rewarded ad failed to load with error code: "), 1);
  EXPECT_EQ(Count("Rewarded ad failed to load with error code: [ErrorInfo code: 204, message: No Fill]"), 1);
  EXPECT_TRUE(driver.IsRewardedLoaded);

  network.FailNextShow("rewarded", std::nullopt);
  driver.ShowRewardedAd(nullptr);
  // The second frame lets the reload after the failed display fill, so the next show has an ad.
  w.Step(2);
  EXPECT_EQ(Count("Rewarded ad failed to display with error code: "), 1);
  driver.ShowRewardedAd(nullptr);
  w.Step();
  EXPECT_TRUE(network.Click(MaxAdFormat::Rewarded));
  EXPECT_TRUE(network.Close(MaxAdFormat::Rewarded, true));
  w.Step();
  EXPECT_EQ(Count("Rewarded ad clicked"), 1);
  EXPECT_EQ(Count("Rewarded ad received reward"), 1);
  EXPECT_EQ(driver.RewardedRetryAttempt(), 0) << "display failures and closes leave the counter alone";
}

TEST_F(AppLovinMaxTest, AnInterstitialShowMarksTheAdPresentAndItsEndReloadsAtOnce) {
  Start();
  driver.ShowInterstitial();
  // Checked before any frame runs: the flag is set by the show call itself and not by the display
  // event.
  EXPECT_TRUE(KVZ_Admob::isInterstialAdPresent);
  w.Step();
  ASSERT_TRUE(network.IsShowing(MaxAdFormat::Interstitial));
  ASSERT_TRUE(network.Close(MaxAdFormat::Interstitial, false));
  w.Step();
  EXPECT_EQ(Count("Interstitial dismissed"), 1);
  EXPECT_EQ(Loads(MaxAdFormat::Interstitial).size(), 2u);

  w.Step();
  // The reload has filled by now, so this show has an ad and fails at the display and not for want
  // of one.
  network.FailNextShow("interstitial", MaxErrorInfo{5, "gone"});
  driver.ShowInterstitial();
  w.Step();
  EXPECT_EQ(Count("Interstitial failed to display with error code: [ErrorInfo code: 5, message: gone]"), 1);
  EXPECT_EQ(Loads(MaxAdFormat::Interstitial).size(), 3u);
  // A failed display reloads at once and neither counts as a failed load nor starts a wait.
  EXPECT_EQ(driver.InterstitialRetryAttempt(), 0);
  EXPECT_FALSE(driver.ScheduledInterstitialLoad());
}

TEST_F(AppLovinMaxTest, NeverStartedTheShowsFindNothingAndAskNothing) {
  bool rewarded = false;
  driver.ShowInterstitial();
  driver.ShowRewardedAd([&] { rewarded = true; });
  w.StepSeconds(2);
  EXPECT_FALSE(KVZ_Admob::isInterstialAdPresent);
  EXPECT_TRUE(network.LoadRequests().empty()) << "no load is requested by a show";
  EXPECT_FALSE(network.IsShowing(MaxAdFormat::Interstitial));
  EXPECT_TRUE(driver.action) << "the rewarded callback is stored all the same";
  EXPECT_FALSE(rewarded);
}

TEST_F(AppLovinMaxTest, TheFirstDriverRegistersAndAdsRemovedMeansExactlyOne) {
  auto& second = w->CreateObject("Other").AddComponent<AppLovinMax>();
  EXPECT_EQ(AppLovinMax::Instance.Get(), &driver);
  // The object is gone only after the next step, and from then on the fixture's driver reference
  // must not be used.
  w->Destroy(driver.GetGameObject());
  w.Step();
  auto& third = w->CreateObject("Third").AddComponent<AppLovinMax>();
  // The second driver, created while the first was alive, does not move up; the place goes to the
  // next one created.
  EXPECT_EQ(AppLovinMax::Instance.Get(), &third) << "registered once the first is gone";
  (void)second;

  auto& prefs = engine::Preferences::Get();
  EXPECT_FALSE(AppLovinMax::isAdsRemove());
  // The stored number must be exactly 1; a 2 does not count as removed.
  prefs.SetInt("RemoveAds", 2);
  EXPECT_FALSE(AppLovinMax::isAdsRemove());
  third.OnRemoveAds();  // no facade registered: only the preference
  EXPECT_EQ(prefs.GetInt("RemoveAds"), 1);
  EXPECT_TRUE(AppLovinMax::isAdsRemove());
  AppLovinMax::isAdsRemove(false);
  EXPECT_EQ(prefs.GetInt("RemoveAds"), 0);
}

TEST_F(AppLovinMaxTest, InitTwiceKeepsOneHandlerPerEvent) {
  Start();
  driver.Init();
  // Lets any load caused by the second Init answer before the failure is queued, so that failure
  // meets the reload after the close.
  w.Step(2);
  network.QueueLoadAnswer("interstitial", LoadAnswer::Fail());
  driver.ShowInterstitial();
  w.Step();
  network.Close(MaxAdFormat::Interstitial, false);
  // Far shorter than the 2 s wait, so no retry can fill and put the counter back to 0 before it is
  // read.
  w.Step(3);
  EXPECT_EQ(Count("Interstitial dismissed"), 1);
  // With handlers registered twice, the single dismissal would be logged twice and the single
  // failure would raise the counter to 2.
  EXPECT_EQ(driver.InterstitialRetryAttempt(), 1) << "one failure counted once";
}

}  // namespace
