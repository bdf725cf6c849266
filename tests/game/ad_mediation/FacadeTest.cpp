// The ads facade: registration and survival, Init, the switches of every request, the
// pending rewarded callback, banners and the ads-removed preference.

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/services/max/MaxSdkDriver.h"

namespace ads_test {
namespace {

using admob::AdFormat;

using engine::services::max::MaxAdFormat;
using Strings = std::vector<std::string>;
using Priority = KvzAdsManager::AdPriority;

// The second driver as a row finds it.
enum class Second { Started, NeverStarted, Gone };

// Who shows the request's ad.
enum class Shown { None, First, Second };

// Each row serves both the interstitial and the rewarded test, so the two kinds of request can be
// compared under the same switches. An empty event list means that the request was refused before
// anything was sent.
struct SwitchCase {
  const char* name;
  std::optional<int> removeAds;  // nullopt: no entry
  bool adsOn;
  Priority priority;
  Second second;
  // An interstitial request with "IButton": the events both services receive (in order,
  // with the drivers' own) and who shows it.
  Strings interstitialEvents;
  // None can go together with a non-empty event list: the request passed the switches and was
  // counted, but the chosen driver had nothing to show.
  Shown interstitialShown;
  // A rewarded request with a callback and "resumeButton": the events, who shows it, and
  // whether the callback becomes `action`.
  Strings rewardedEvents;
  Shown rewardedShown;
  // This follows the switches and not the outcome. In the Max rows without a usable second driver
  // the callback is stored although no ad appears.
  bool stored;
};

// The facade's own event comes first, then the one the first driver sends when its ad shows.
const Strings kFirstInterstitial = {"ADS_INTER_IButton", "GD_Other_Admob_Inter_Shown"};
// Only the facade's event is expected at the moment of the request, whichever driver is asked.
const Strings kRewardedEvent = {"ADS_REWARDED_resumeButton"};

// With the priority on Max, a second driver that is missing or not started gives Shown::None. The
// facade does not turn to the first driver, even though that one has a loaded ad ready.
const SwitchCase kSwitchCases[] = {
    {"defaults", std::nullopt, true, Priority::Admob, Second::Started, kFirstInterstitial, Shown::First, kRewardedEvent, Shown::First, true},
    {"RemoveAds 0", 0, true, Priority::Admob, Second::Started, kFirstInterstitial, Shown::First, kRewardedEvent, Shown::First, true},
    {"RemoveAds 1", 1, true, Priority::Admob, Second::Started, {}, Shown::None, {}, Shown::None, false},
    {"RemoveAds 2 is not removed", 2, true, Priority::Admob, Second::Started, kFirstInterstitial, Shown::First, kRewardedEvent,
     Shown::First, true},
    {"AdsON off", std::nullopt, false, Priority::Admob, Second::Started, {}, Shown::None, {}, Shown::None, false},
    {"RemoveAds 1 and AdsON off", 1, false, Priority::Admob, Second::Started, {}, Shown::None, {}, Shown::None, false},
    {"Admob without a live second driver", std::nullopt, true, Priority::Admob, Second::Gone, kFirstInterstitial, Shown::First,
     kRewardedEvent, Shown::First, true},
    {"Max with a started second driver", std::nullopt, true, Priority::Max, Second::Started,
     {"ADS_INTER_IButton", "ADS_INTER_Max_Inter_Shown"}, Shown::Second, kRewardedEvent, Shown::Second, true},
    {"Max with a never-started second driver", std::nullopt, true, Priority::Max, Second::NeverStarted,
     {"ADS_INTER_IButton", "ADS_INTER_Max_Inter_Failed"}, Shown::None, kRewardedEvent, Shown::None, true},
    {"Max without a live second driver", std::nullopt, true, Priority::Max, Second::Gone, {"ADS_INTER_IButton"}, Shown::None,
     kRewardedEvent, Shown::None, true},
    {"Max with RemoveAds 1", 1, true, Priority::Max, Second::Started, {}, Shown::None, {}, Shown::None, false},
    {"Max with AdsON off", std::nullopt, false, Priority::Max, Second::Started, {}, Shown::None, {}, Shown::None, false},
};

// A started facade (every start-up ad of the first driver loaded, a router), the second
// driver as the row has it, then the row's switches.
void Arrange(AdsFixture& f, const SwitchCase& c) {
  // Start has to come before the switches are set. Otherwise the rows with ads off would have no
  // loaded ads, and showing nothing would prove nothing.
  f.Start();
  // NeverStarted matches neither of these two lines: the driver stays in the scene without having
  // been initialised.
  if (c.second == Second::Started) f.StartMax();
  if (c.second == Second::Gone) f.DestroyMax();
  if (c.removeAds) engine::Preferences::Get().SetInt("RemoveAds", *c.removeAds);
  GlobalConstant::AdsON = c.adsOn;
  f.facade->adPriority = c.priority;
  // Cleared last, so that a later true can only come from the request under test.
  KVZ_Admob::isInterstialAdPresent = false;
}

// The format has to match for the first network, so an ad of another kind on screen there does not
// count as the requested one.
Shown WhoShows(AdsFixture& f, AdFormat first, MaxAdFormat second) {
  if (f.Net().Showing() && f.Net().Showing()->format == first) return Shown::First;
  if (f.MaxNet().IsShowing(second)) return Shown::Second;
  return Shown::None;
}

// The names both services received since `primary` and `design` of them.
void ExpectSent(AdsFixture& f, std::size_t primary, std::size_t design, const Strings& names) {
  // Start-up has already sent events, so the caller passes the list sizes it read before its
  // request and only the names after them are compared. Order and number must match in both
  // services.
  const Strings p = f.PrimaryNames();
  const Strings d = f.DesignNames();
  EXPECT_EQ(Strings(p.begin() + static_cast<std::ptrdiff_t>(primary), p.end()), names) << "primary";
  EXPECT_EQ(Strings(d.begin() + static_cast<std::ptrdiff_t>(design), d.end()), names) << "secondary";
}

TEST(FacadeSwitches, Interstitial) {
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.name);
    AdsFixture f({.router = true});
    Arrange(f, c);
    // All three baselines are read after Arrange, which makes requests and sends events itself.
    const int requestsBefore = f.Net().RequestCount(AdFormat::Interstitial);
    const std::size_t primary = f.PrimaryNames().size();
    const std::size_t design = f.DesignNames().size();
    engine::LogCapture log;
    f.facade->ShowInterstitial("IButton");
    // This holds for the refused rows too: the flag records that an interstitial was asked for,
    // not that one is on screen.
    EXPECT_TRUE(KVZ_Admob::isInterstialAdPresent) << "set before any switch";
    ExpectSent(f, primary, design, c.interstitialEvents);
    EXPECT_EQ(WhoShows(f, AdFormat::Interstitial, MaxAdFormat::Interstitial), c.interstitialShown);
    if (c.interstitialShown == Shown::First) {
      EXPECT_EQ(f.Net().Showing()->unitId, "inter-high");
    }
    EXPECT_EQ(f.Net().RequestCount(AdFormat::Interstitial), requestsBefore) << "a loaded ad needs no request; others ask nothing";
    EXPECT_FALSE(log.HasErrors());
  }
}

TEST(FacadeSwitches, RewardedWithACallback) {
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.name);
    AdsFixture f({.router = true});
    Arrange(f, c);
    // Stored callbacks cannot be compared with each other, so each one raises its own counter and
    // running the stored one reveals which it is.
    int previous = 0;
    int fresh = 0;
    f.facade->action = [&previous] { ++previous; };
    const std::size_t primary = f.PrimaryNames().size();
    const std::size_t design = f.DesignNames().size();
    f.facade->ShowRewardedAd([&fresh] { ++fresh; }, "resumeButton");
    EXPECT_TRUE(KVZ_Admob::isInterstialAdPresent);
    ExpectSent(f, primary, design, c.rewardedEvents);
    ASSERT_TRUE(f.facade->action);
    // Runs the callback by hand, before the ad has ended, just to identify it.
    f.facade->action();
    EXPECT_EQ(fresh, c.stored ? 1 : 0) << "the request's callback is stored only when it passes";
    EXPECT_EQ(previous, c.stored ? 0 : 1) << "a refused request keeps the previous one";
    // Without this reset the manual run above would be added to the driver's own, and fresh would
    // read 2 instead of 1.
    fresh = previous = 0;
    const Shown shown = WhoShows(f, AdFormat::Rewarded, MaxAdFormat::Rewarded);
    EXPECT_EQ(shown, c.rewardedShown);
    // Watched to its end: the first driver runs the callback on the close, the second on
    // its reward.
    if (shown == Shown::First) f.Net().WatchShowingAdToEnd();
    if (shown == Shown::Second) f.MaxNet().Close(MaxAdFormat::Rewarded, /*watchedToEnd=*/true);
    f.w.Step(2);
    // In the refused rows the previous callback is still stored, but with no ad on screen nothing
    // runs it.
    EXPECT_EQ(fresh, shown == Shown::None ? 0 : 1);
    EXPECT_EQ(previous, 0);
  }
}

TEST(Facade, TheStoredCallbackOverloadNeitherMarksNorReplaces) {
  AdsFixture f;
  f.Start();
  int runs = 0;
  f.facade->action = [&runs] { ++runs; };
  f.facade->ShowRewardedAd("IButton");
  // Unlike the overload that takes a callback, this one leaves the flag alone at the time of the
  // request.
  EXPECT_FALSE(KVZ_Admob::isInterstialAdPresent);
  ASSERT_TRUE(f.Net().Showing());
  f.Net().WatchShowingAdToEnd();
  f.w.Step();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(KVZ_Admob::isInterstialAdPresent) << "the reward marks it";

  // With nothing stored: the ad shows, the close runs nothing.
  AdsFixture g;
  g.Start();
  g.facade->ShowRewardedAd("IButton");
  ASSERT_TRUE(g.Net().Showing());
  // Starts after the ad is on screen, so only errors from closing it are caught. With no callback
  // stored, the close has to skip the call.
  engine::LogCapture log;
  g.Net().CloseShowingAd();
  g.w.Step();
  EXPECT_FALSE(log.HasErrors());
}

TEST(Facade, InitCopiesTheConfigurationAndStartsTheFirstDriver) {
  AdsFixture f;
  // The configuration is filled in before Init, because Init is what copies it into the facade and
  // the drivers.
  GlobalConstant::adPriority = KvzAdsManager::AdPriority::Max;
  GlobalConstant::InterstitialAdUnitId = "max-inter";
  GlobalConstant::RewardedAdUnitId = "max-rewarded";
  // Two different keys are set so that the check on the second driver shows which one wins: the
  // facade's own field.
  GlobalConstant::MaxSdkKey = "store key, not read";
  f.facade->MaxSdkKey = "scene key";
  engine::LogCapture log;
  f.facade->Init();
  // The version line has to come before anything else that Init logs.
  EXPECT_EQ(log.Lines().front(), "Application.version " + std::string(engine::Device::AppVersion()));
  EXPECT_EQ(f.w->GetSystem<engine::services::SecondaryAnalytics>().Initializations(), 1)
      << "the secondary analytics service's start (the start chain has made one before)";
  EXPECT_EQ(f.facade->adPriority, KvzAdsManager::AdPriority::Max);
  // The floors are checked from high to low. The lowest one sits in a field without a floor in its
  // name pattern, here interstitialID and for banners LowBannerID, so a mix-up would be easy to
  // miss.
  EXPECT_EQ((std::vector<std::string>{f.admob->InterHighFloorID, f.admob->InterMediumFloorID, f.admob->interstitialID}),
            (std::vector<std::string>{"inter-high", "inter-mid", "inter-low"}));
  EXPECT_EQ((std::vector<std::string>{f.admob->rewardedIDHigh, f.admob->rewardedIDMed, f.admob->rewardedIDLow}),
            (std::vector<std::string>{"rewarded-high", "rewarded-mid", "rewarded-low"}));
  EXPECT_EQ((std::vector<std::string>{f.admob->appOpenIDHigh, f.admob->appOpenIDMed, f.admob->appOpenIDLow}),
            (std::vector<std::string>{"appopen-high", "appopen-mid", "appopen-low"}));
  EXPECT_EQ((std::vector<std::string>{f.admob->bannerIDHigh, f.admob->bannerIDMed, f.admob->LowBannerID}),
            (std::vector<std::string>{"banner-high", "banner-mid", "banner-low"}));
  EXPECT_EQ(f.max->MaxSdkKey, "scene key");
  EXPECT_EQ(f.max->InterstitialAdUnitId, "max-inter");
  EXPECT_EQ(f.max->RewardedAdUnitId, "max-rewarded");
  EXPECT_TRUE(f.Net().IosPauseOption());
  EXPECT_TRUE(f.Net().MainThreadEventsOption());
  EXPECT_EQ(f.Net().InitializeCount(), 1);
  EXPECT_EQ(f.w->GetTime().GetTargetFrameRate(), 90);
}

TEST(Facade, AMissingDriverIsReportedAndNeverCalledThrough) {
  AdsFixture f({.secondDriver = false});
  // Only the facade's reference is cleared. The first driver still exists in the scene, so the
  // empty request list at the end also shows that nobody looked it up another way.
  f.facade->admobInstance = {};
  engine::LogCapture log;
  f.facade->Init();
  // The two cases differ in severity: no first driver is an error, no second driver only a
  // warning.
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u) << "no first driver";
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u) << "no second driver: it may be gone with its scene";
  // Drops the two expected reports from Init, so that the check below covers only the calls that
  // follow.
  log.Clear();
  f.facade->ShowInterstitial("IButton");
  f.facade->ShowRewardedAd([] {}, "resumeButton");
  // The same requests run again with the other priority, so that the branch for each missing
  // driver is taken.
  f.facade->adPriority = KvzAdsManager::AdPriority::Max;
  f.facade->ShowInterstitial("IButton");
  f.facade->ShowRewardedAd([] {}, "resumeButton");
  f.facade->ShowBanner("x");
  f.facade->HideBanner();
  f.facade->OnRemoveAds();
  f.w.Step(3);
  EXPECT_FALSE(log.HasErrors());
  EXPECT_TRUE(f.Net().Requests().empty());
}

TEST(Facade, TheFirstToWakeIsRegisteredAndEveryFacadeSurvivesSceneLoads) {
  AdsFixture f;
  // A second facade neither replaces the registered one nor is removed; it too is kept across
  // scene loads.
  auto& second = f.w->CreateObject("SecondAds").AddComponent<KvzAdsManager>();
  EXPECT_EQ(KvzAdsManager::_Instance.Get(), f.facade);
  EXPECT_TRUE(second.GetGameObject().IsKeptAcrossLoads());
  EXPECT_TRUE(f.facade->GetGameObject().IsKeptAcrossLoads());
  EXPECT_FALSE(f.admob->GetGameObject().IsKeptAcrossLoads()) << "the driver is kept once started";
  f.Start();
  EXPECT_TRUE(f.admob->GetGameObject().IsKeptAcrossLoads());
  // Starting the facade does not keep the second driver, so it goes away with its scene.
  EXPECT_FALSE(f.max->GetGameObject().IsKeptAcrossLoads());
}

TEST(Facade, BannersAndRemovingAds) {
  AdsFixture f;
  f.Start();
  ASSERT_TRUE(f.admob->bannerView);
  EXPECT_FALSE(f.Net().Inspect(f.admob->bannerView).visible) << "loaded hidden";

  GlobalConstant::AdsON = false;
  f.facade->ShowBanner("appOpenedClosed");
  // A refused request must not set the flag either, or the facade would report a banner that never
  // appeared.
  EXPECT_FALSE(f.facade->BannerShowingFlag());
  EXPECT_FALSE(f.Net().Inspect(f.admob->bannerView).visible);
  GlobalConstant::AdsON = true;

  f.facade->ShowBanner("appOpenedClosed");
  EXPECT_TRUE(f.facade->BannerShowingFlag());
  EXPECT_TRUE(f.Net().Inspect(f.admob->bannerView).OnScreen());
  EXPECT_FALSE(f.facade->IsBannerAdAvailable()) << "never true, also while a banner shows";
  f.facade->TopShowBanner("top");
  EXPECT_TRUE(f.Net().Inspect(f.admob->TopbannerView).OnScreen());

  // Hiding affects the bottom slot and its flag only.
  f.facade->HideBanner();
  EXPECT_FALSE(f.facade->BannerShowingFlag());
  EXPECT_FALSE(f.Net().Inspect(f.admob->bannerView).visible);
  EXPECT_TRUE(f.Net().Inspect(f.admob->TopbannerView).visible) << "the top banner stays";

  // Brings the bottom banner back, so that removing ads has a visible banner to hide.
  f.facade->ShowBanner("again");
  f.facade->OnRemoveAds();
  EXPECT_EQ(engine::Preferences::Get().GetInt("RemoveAds"), 1);
  EXPECT_TRUE(KvzAdsManager::isAdsRemove());
  EXPECT_FALSE(f.Net().Inspect(f.admob->bannerView).visible);
  // From here on the flag and the view disagree, so the flag cannot be read as proof that a banner
  // is on screen.
  EXPECT_TRUE(f.facade->BannerShowingFlag()) << "the flags stay";
  f.facade->ShowBanner("refused");
  EXPECT_FALSE(f.Net().Inspect(f.admob->bannerView).visible);
  EXPECT_TRUE(f.admob->interstitialAd.CanShowAd()) << "loaded ads are not discarded";
}

TEST(Facade, TheAdsRemovedPreferenceIsExactlyOne) {
  AdsFixture f;
  struct Case {
    std::optional<int> stored;
    bool removed;
  };
  // The values 2 and -1 rule out a plain test for non-zero, and the case without an entry shows
  // that a missing key counts as not removed.
  for (const Case c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
    if (c.stored) {
      engine::Preferences::Get().SetInt("RemoveAds", *c.stored);
    } else {
      // The key may remain from an earlier case, so having no entry must be created explicitly.
      engine::Preferences::Get().DeleteKey("RemoveAds");
    }
    EXPECT_EQ(KvzAdsManager::isAdsRemove(), c.removed) << (c.stored ? *c.stored : -99);
  }
  KvzAdsManager::isAdsRemove(true);
  EXPECT_EQ(engine::Preferences::Get().GetInt("RemoveAds"), 1);
  KvzAdsManager::isAdsRemove(false);
  // The default of -1 tells a stored 0 from a missing key: switching back writes 0 and does not
  // delete the entry.
  EXPECT_EQ(engine::Preferences::Get().GetInt("RemoveAds", -1), 0);
}

}  // namespace
}  // namespace ads_test
