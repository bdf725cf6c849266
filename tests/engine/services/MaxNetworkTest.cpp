// The second ad SDK's stand-in: what arrives when, scripting precedence, shows and closes.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/max/MaxSdk.h"
#include "engine/services/max/MaxSdkDriver.h"
#include "support/TestWorld.h"

namespace {

using namespace engine::services::max;
using engine::services::MaxAdInfo;
using engine::Connection;

const std::string kInter = "1111111111111111";
const std::string kRewarded = "2222222222222222";

// Records every SDK event as "<event> <unit>" lines, in delivery order.
struct Recorder {
  // The handlers capture this, so a Recorder has to stay where it was built; a copy or a move
  // would leave them writing into the old object. The prefix is captured by value because it is a
  // parameter of add, gone once add returns.
  explicit Recorder(MaxSdk& sdk) {
    auto add = [this](MaxAdEvents& e, const std::string& prefix) {
      subs.push_back(e.onAdLoaded.Subscribe([this, prefix](const std::string& u, const MaxAdInfo&) { lines.push_back(prefix + "loaded " + u); }));
      // A failure without error info adds an empty text, so its line ends in the space after the
      // unit id. The expected lines of the scripting test contain that space.
      subs.push_back(e.onAdLoadFailed.Subscribe([this, prefix](const std::string& u, const ErrorOrNone& err) {
        lines.push_back(prefix + "load failed " + u + " " + ErrorText(err));
      }));
      subs.push_back(e.onAdDisplayFailed.Subscribe([this, prefix](const std::string& u, const ErrorOrNone& err, const MaxAdInfo&) {
        lines.push_back(prefix + "display failed " + u + " " + ErrorText(err));
      }));
      subs.push_back(e.onAdDisplayed.Subscribe([this, prefix](const std::string& u, const MaxAdInfo&) { lines.push_back(prefix + "displayed " + u); }));
      subs.push_back(e.onAdClicked.Subscribe([this, prefix](const std::string& u, const MaxAdInfo&) { lines.push_back(prefix + "clicked " + u); }));
      subs.push_back(e.onAdHidden.Subscribe([this, prefix](const std::string& u, const MaxAdInfo&) { lines.push_back(prefix + "hidden " + u); }));
      subs.push_back(e.onAdRevenuePaid.Subscribe([this, prefix](const std::string& u, const MaxAdInfo& info) {
        lines.push_back(prefix + "paid " + u);
        // Kept besides the line, so a test can check the amount and the network name as well.
        revenue.push_back(info);
      }));
    };
    add(sdk.interstitial, "inter ");
    add(sdk.rewarded, "rewarded ");
    // Only the rewarded format has this event, so it is subscribed outside add.
    subs.push_back(sdk.rewarded.onAdReceivedReward.Subscribe(
        [this](const std::string& u, const MaxReward&, const MaxAdInfo&) { lines.push_back("rewarded reward " + u); }));
    subs.push_back(sdk.onSdkInitialized.Subscribe([this](const MaxSdkConfiguration&) { lines.push_back("initialized"); }));
  }
  // Empties the record as it returns it, so each comparison covers just the events since the last
  // Take().
  std::vector<std::string> Take() { return std::exchange(lines, {}); }

  std::vector<std::string> lines;
  std::vector<MaxAdInfo> revenue;
  // Declared last and so destroyed first, before the vectors the handlers write to.
  std::vector<Connection> subs;
};

struct MaxNetworkTest : ::testing::Test {
  // The order matters: the references below point into this world, and rec subscribes through sdk
  // before a test body runs. On the way out rec goes first and the world last.
  testing_support::TestWorld w;
  MaxSdk& sdk = MaxSdk::Of(*w);
  MaxSdkDriver& network = MaxSdkDriver::Of(*w);
  Recorder rec{sdk};

  // The step delivers the "initialized" event and Take() drops it, so a test starts with an
  // initialised SDK and an empty record.
  void Initialize() {
    sdk.InitializeSdk();
    w.Step();
    rec.Take();
  }
};

TEST_F(MaxNetworkTest, BothFacesAreTheSameNetworkAndNothingArrivesInsideTheCall) {
  sdk.SetSdkKey("key");
  // The key was set through one face and is read through the other, which shows that both share
  // one state.
  EXPECT_EQ(network.SdkKey(), "key");
  sdk.InitializeSdk();
  // The call only queues its work: neither the event nor the initialised state may show before the
  // next frame.
  EXPECT_TRUE(rec.lines.empty());
  EXPECT_FALSE(sdk.IsInitialized());
  w.Step();
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"initialized"});
  EXPECT_TRUE(sdk.IsInitialized());
  EXPECT_EQ(network.InitializeCalls(), 1);

  sdk.LoadInterstitial(kInter);
  EXPECT_TRUE(rec.lines.empty());
  w.Step();
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"inter loaded " + kInter});
  EXPECT_TRUE(sdk.IsInterstitialReady(kInter));
  EXPECT_FALSE(sdk.IsRewardedAdReady(kInter)) << "readiness is per format";
}

TEST_F(MaxNetworkTest, ALoadBeforeInitialisationFails) {
  sdk.LoadRewardedAd(kRewarded);
  w.Step();
  // Loading too early is neither an exception nor silence; it is answered in the next frame by an
  // ordinary load failure with code -1.
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"rewarded load failed " + kRewarded + " [ErrorInfo code: -1, message: The SDK is not initialized]"});
}

TEST_F(MaxNetworkTest, LatencyRunsOnRealTimeEvenWhenGameTimeIsFrozen) {
  Initialize();
  // At 1/60 s a frame, 0.5 s is 30 frames: after 29 nothing may have arrived, and the 30th
  // delivers the ad.
  network.SetLoadLatency(0.5);
  w->GetTime().SetTimeScale(0.0f);
  sdk.LoadInterstitial(kInter);
  w.Step(29);
  EXPECT_TRUE(rec.lines.empty());
  EXPECT_FALSE(sdk.IsInterstitialReady(kInter));
  w.Step(1);
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"inter loaded " + kInter});
  ASSERT_EQ(network.LoadRequests().size(), 1u);
  EXPECT_EQ(network.LoadRequests()[0].unitId, kInter);
}

TEST_F(MaxNetworkTest, TheMostSpecificScriptAnswersAndQueuedAnswersGoFirst) {
  Initialize();
  network.SetLoadAnswer("all", LoadAnswer::Fail("all"));
  network.SetLoadAnswer("rewarded", LoadAnswer::Fail("format"));
  network.SetLoadAnswer(kRewarded, LoadAnswer::Fill());
  // Two answers for the whole format. They are used before the unit's own standing answer, because
  // a queue goes before any standing answer.
  network.QueueLoadAnswer("rewarded", LoadAnswer::FailWithoutInfo(), 2);
  network.QueueLoadAnswer(kRewarded, LoadAnswer::Fail("unit queue"));
  // The first load takes the unit's queued answer, the second and third the two queued for the
  // format. With both queues empty, the fourth gets the unit's standing Fill.
  for (int i = 0; i < 4; ++i) {
    sdk.LoadRewardedAd(kRewarded);
    w.Step();
  }
  sdk.LoadRewardedAd("3333333333333333");  // another unit: the format's standing answer
  sdk.LoadInterstitial(kInter);              // another format: the answer for all
  // Set after the first request for this unit but before any step. That request still fails with
  // "format", so the answer is chosen when the load is called, not when it is delivered.
  network.SetLoadAnswer("3333333333333333", LoadAnswer::NoAnswer());
  sdk.LoadRewardedAd("3333333333333333");  // never answered
  // Far more frames than an answer without latency needs, so a reply to the unanswered request
  // would show up as an extra line.
  w.Step(10);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{
                            "rewarded load failed " + kRewarded + " [ErrorInfo code: 204, message: unit queue]",
                            "rewarded load failed " + kRewarded + " ",
                            "rewarded load failed " + kRewarded + " ",
                            "rewarded loaded " + kRewarded,
                            "rewarded load failed 3333333333333333 [ErrorInfo code: 204, message: format]",
                            "inter load failed " + kInter + " [ErrorInfo code: 204, message: all]",
                        }));
}

TEST_F(MaxNetworkTest, AShownAdStaysUntilClosedAndPaysWithItsRecord) {
  Initialize();
  network.SetRevenue(0.25, "Net");
  sdk.LoadInterstitial(kInter);
  w.Step();
  rec.Take();
  sdk.ShowInterstitial(kInter);
  EXPECT_FALSE(sdk.IsInterstitialReady(kInter)) << "the held ad is used up by the show";
  EXPECT_TRUE(network.IsShowing(MaxAdFormat::Interstitial));
  w.Step();
  // Display and payment arrive in the same frame, the display first.
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"inter displayed " + kInter, "inter paid " + kInter}));
  ASSERT_EQ(rec.revenue.size(), 1u);
  EXPECT_EQ(rec.revenue[0].ToString(), "[AdInfo adUnitIdentifier: " + kInter + ", adFormat: INTER, networkName: Net, revenue: 0.25]");
  // No auto-close is set, so a minute passes without an event and the ad is still there to be
  // clicked and closed.
  w.StepSeconds(60);
  EXPECT_TRUE(rec.lines.empty());
  EXPECT_TRUE(network.Click(MaxAdFormat::Interstitial));
  EXPECT_TRUE(network.Close(MaxAdFormat::Interstitial, false));
  // The second Close fails before any step: the showing state changes inside the call, while the
  // hidden event waits for the next frame.
  EXPECT_FALSE(network.Close(MaxAdFormat::Interstitial, false)) << "nothing is showing any more";
  w.Step();
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"inter clicked " + kInter, "inter hidden " + kInter}));
}

TEST_F(MaxNetworkTest, ARewardedAdWatchedToItsEndGrantsItsRewardFirstAndOnce) {
  struct Case {
    const char* name;
    bool grantFirst;
    bool watched;
    std::vector<std::string> events;
  };
  const std::string hidden = "rewarded hidden " + kRewarded;
  const std::string reward = "rewarded reward " + kRewarded;
  // The last row guards against paying twice: GrantReward() has already given the reward, so
  // closing as watched must add only the hidden event.
  const std::vector<Case> cases = {
      {"closed early", false, false, {hidden}},
      {"watched to its end", false, true, {reward, hidden}},
      {"rewarded, then closed as watched", true, true, {reward, hidden}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own world and recorder, so no ad or reward carries over.
    testing_support::TestWorld world;
    MaxSdk& s = MaxSdk::Of(*world);
    Recorder r(s);
    s.InitializeSdk();
    world.Step();
    s.LoadRewardedAd(kRewarded);
    world.Step();
    s.ShowRewardedAd(kRewarded);
    world.Step();
    // Drops the events of initialising, loading and showing, which leaves those of the reward and
    // the close.
    r.Take();
    auto& driver = MaxSdkDriver::Of(*world);
    if (c.grantFirst) {
      EXPECT_TRUE(driver.GrantReward());
    }
    EXPECT_TRUE(driver.Close(MaxAdFormat::Rewarded, c.watched));
    world.Step();
    EXPECT_EQ(r.Take(), c.events);
  }
}

TEST_F(MaxNetworkTest, AutoCloseEndsTheShowWatchedAfterItsRealSeconds) {
  Initialize();
  network.SetAutoClose(3.0);
  sdk.LoadRewardedAd(kRewarded);
  w.Step();
  sdk.ShowRewardedAd(kRewarded);
  w.Step();
  rec.Take();
  // With game time frozen, only real time can bring the close.
  w->GetTime().SetTimeScale(0.0f);
  // The step after the show counts too: about 2.92 s have passed here, and about 3.12 s after the
  // next wait, either side of the 3 s limit.
  w.StepSeconds(2.9);
  EXPECT_TRUE(network.IsShowing(MaxAdFormat::Rewarded));
  w.StepSeconds(0.2);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"rewarded reward " + kRewarded, "rewarded hidden " + kRewarded}));
}

TEST_F(MaxNetworkTest, ShowsThatCannotDisplayFail) {
  Initialize();
  sdk.ShowInterstitial(kInter);  // nothing loaded
  // Puts an ad in place without a load, so no "loaded" line appears among the expected events.
  network.SetReady(MaxAdFormat::Rewarded, kRewarded, true);
  network.FailNextShow(kRewarded, MaxErrorInfo{7, "broken"});
  sdk.ShowRewardedAd(kRewarded);
  w.Step();
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{
                            "inter display failed " + kInter + " [ErrorInfo code: -24, message: No ad is ready to show]",
                            "rewarded display failed " + kRewarded + " [ErrorInfo code: 7, message: broken]",
                        }));
  // The failed display has used up the ad all the same; another show needs another ad.
  EXPECT_FALSE(sdk.IsRewardedAdReady(kRewarded));
  EXPECT_FALSE(network.IsShowing(MaxAdFormat::Rewarded));
}

TEST_F(MaxNetworkTest, ADroppedSubscriptionHearsNothingEvenWhenDroppedByAnEarlierHandler) {
  Initialize();
  std::vector<std::string> heard;
  // Declared ahead of the first handler, which captures it by reference and disconnects it while
  // the event is being delivered.
  Connection second;
  Connection first = sdk.interstitial.onAdLoaded.Subscribe([&](const std::string&, const MaxAdInfo&) {
    heard.push_back("first");
    second.Disconnect();
  });
  second = sdk.interstitial.onAdLoaded.Subscribe([&](const std::string&, const MaxAdInfo&) { heard.push_back("second"); });
  sdk.LoadInterstitial(kInter);
  w.Step();
  // Both handlers are now gone, so the second load adds nothing and "first" stays the only entry.
  first.Disconnect();
  sdk.LoadInterstitial(kInter);
  w.Step();
  EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

}  // namespace

namespace {

TEST_F(MaxNetworkTest, AThrowingHandlerIsLoggedAndTheHandlersAfterItStillRun) {
  Initialize();
  std::vector<std::string> heard;
  // Subscribed before the handler that records, so a delivery that stopped at the exception would
  // leave heard empty.
  Connection failing = sdk.interstitial.onAdLoaded.Subscribe([](const std::string&, const MaxAdInfo&) {
    throw std::runtime_error("handler fault");
  });
  Connection after = sdk.interstitial.onAdLoaded.Subscribe([&](const std::string& unit, const MaxAdInfo&) { heard.push_back(unit); });
  engine::LogCapture log;
  sdk.LoadInterstitial(kInter);
  w.Step();
  EXPECT_EQ(heard, std::vector<std::string>{kInter});
  ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Lines(engine::LogLevel::Error)[0].find("handler fault"), std::string::npos);
  EXPECT_TRUE(sdk.IsInterstitialReady(kInter)) << "the load itself went through";
}

}  // namespace
