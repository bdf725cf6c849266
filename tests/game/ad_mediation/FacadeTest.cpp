// The ads facade: registration and survival, Init, the switches of every request, the
// pending rewarded callback, banners and the ads-removed preference.

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"

namespace ads_test {
namespace {

using admob::AdFormat;

enum class Priority { Admob, MaxLive, MaxDead };

struct SwitchCase {
  const char* name;
  std::optional<int> removeAds;  // nullopt: no entry
  bool adsOn;
  Priority priority;
  bool passes;  // the request gets past the switches
};

const SwitchCase kSwitchCases[] = {
    {"defaults", std::nullopt, true, Priority::Admob, true},
    {"RemoveAds 0", 0, true, Priority::Admob, true},
    {"RemoveAds 1", 1, true, Priority::Admob, false},
    {"RemoveAds 2 is not removed", 2, true, Priority::Admob, true},
    {"AdsON off", std::nullopt, false, Priority::Admob, false},
    {"RemoveAds 1 and AdsON off", 1, false, Priority::Admob, false},
    {"Max with a live second driver", std::nullopt, true, Priority::MaxLive, true},
    {"Max without a second driver", std::nullopt, true, Priority::MaxDead, true},
};

// A started facade with every start-up ad loaded, then the row's switches.
void Arrange(AdsFixture& f, const SwitchCase& c) {
  f.Start();
  if (c.removeAds) engine::Preferences::Get().SetInt("RemoveAds", *c.removeAds);
  GlobalConstant::AdsON = c.adsOn;
  f.facade->adPriority = c.priority == Priority::Admob ? KvzAdsManager::AdPriority::Admob : KvzAdsManager::AdPriority::Max;
  if (c.priority == Priority::MaxDead) {
    f.w->Destroy(f.max->GetGameObject());
    f.w.Step();
  }
  KVZ_Admob::isInterstialAdPresent = false;
}

TEST(FacadeSwitches, Interstitial) {
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.name);
    AdsFixture f;
    Arrange(f, c);
    const int requestsBefore = f.Net().RequestCount(AdFormat::Interstitial);
    engine::LogCapture log;
    f.facade->ShowInterstitial("IButton");
    EXPECT_TRUE(KVZ_Admob::isInterstialAdPresent) << "set before any switch";
    const bool first = c.passes && c.priority == Priority::Admob;
    EXPECT_EQ(f.Net().Showing().has_value(), first);
    if (first) {
      EXPECT_EQ(f.Net().Showing()->unitId, "inter-high");
    }
    EXPECT_EQ(f.Net().RequestCount(AdFormat::Interstitial), requestsBefore) << "a loaded ad needs no request; others ask nothing";
    EXPECT_FALSE(log.HasErrors());
  }
}

TEST(FacadeSwitches, RewardedWithACallback) {
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.name);
    AdsFixture f;
    Arrange(f, c);
    int previous = 0;
    int fresh = 0;
    f.facade->action = [&previous] { ++previous; };
    f.facade->ShowRewardedAd([&fresh] { ++fresh; }, "resumeButton");
    EXPECT_TRUE(KVZ_Admob::isInterstialAdPresent);
    ASSERT_TRUE(f.facade->action);
    f.facade->action();
    EXPECT_EQ(fresh, c.passes ? 1 : 0) << "the request's callback is stored only when it passes";
    EXPECT_EQ(previous, c.passes ? 0 : 1) << "a refused request keeps the previous one";
    fresh = previous = 0;
    const bool first = c.passes && c.priority == Priority::Admob;
    EXPECT_EQ(f.Net().Showing().has_value(), first);
    if (first) {
      f.Net().CloseShowingAd();
      f.w.Step();
      EXPECT_EQ(fresh, 1) << "the first driver runs it on the close";
    }
    EXPECT_EQ(previous, 0);
  }
}

TEST(Facade, TheStoredCallbackOverloadNeitherMarksNorReplaces) {
  AdsFixture f;
  f.Start();
  int runs = 0;
  f.facade->action = [&runs] { ++runs; };
  f.facade->ShowRewardedAd("IButton");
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
  engine::LogCapture log;
  g.Net().CloseShowingAd();
  g.w.Step();
  EXPECT_FALSE(log.HasErrors());
}

TEST(Facade, InitCopiesTheConfigurationAndStartsTheFirstDriver) {
  AdsFixture f;
  GlobalConstant::adPriority = KvzAdsManager::AdPriority::Max;
  GlobalConstant::InterstitialAdUnitId = "max-inter";
  GlobalConstant::RewardedAdUnitId = "max-rewarded";
  GlobalConstant::MaxSdkKey = "store key, not read";
  f.facade->MaxSdkKey = "scene key";
  engine::LogCapture log;
  f.facade->Init();
  EXPECT_EQ(log.Lines().front(), "Application.version " + std::string(engine::Device::AppVersion()));
  EXPECT_EQ(f.facade->adPriority, KvzAdsManager::AdPriority::Max);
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
  f.facade->admobInstance = {};
  engine::LogCapture log;
  f.facade->Init();
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 2u);
  log.Clear();
  f.facade->ShowInterstitial("IButton");
  f.facade->ShowRewardedAd([] {}, "resumeButton");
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
  auto& second = f.w->CreateObject("SecondAds").AddComponent<KvzAdsManager>();
  EXPECT_EQ(KvzAdsManager::_Instance.Get(), f.facade);
  EXPECT_TRUE(second.GetGameObject().IsKeptAcrossLoads());
  EXPECT_TRUE(f.facade->GetGameObject().IsKeptAcrossLoads());
  EXPECT_FALSE(f.admob->GetGameObject().IsKeptAcrossLoads()) << "the driver is kept once started";
  f.Start();
  EXPECT_TRUE(f.admob->GetGameObject().IsKeptAcrossLoads());
  EXPECT_FALSE(f.max->GetGameObject().IsKeptAcrossLoads());
}

TEST(Facade, BannersAndRemovingAds) {
  AdsFixture f;
  f.Start();
  ASSERT_TRUE(f.admob->bannerView);
  EXPECT_FALSE(f.Net().Inspect(f.admob->bannerView).visible) << "loaded hidden";

  GlobalConstant::AdsON = false;
  f.facade->ShowBanner("appOpenedClosed");
  EXPECT_FALSE(f.facade->BannerShowingFlag());
  EXPECT_FALSE(f.Net().Inspect(f.admob->bannerView).visible);
  GlobalConstant::AdsON = true;

  f.facade->ShowBanner("appOpenedClosed");
  EXPECT_TRUE(f.facade->BannerShowingFlag());
  EXPECT_TRUE(f.Net().Inspect(f.admob->bannerView).OnScreen());
  EXPECT_FALSE(f.facade->IsBannerAdAvailable()) << "never true, also while a banner shows";
  f.facade->TopShowBanner("top");
  EXPECT_TRUE(f.Net().Inspect(f.admob->TopbannerView).OnScreen());

  f.facade->HideBanner();
  EXPECT_FALSE(f.facade->BannerShowingFlag());
  EXPECT_FALSE(f.Net().Inspect(f.admob->bannerView).visible);
  EXPECT_TRUE(f.Net().Inspect(f.admob->TopbannerView).visible) << "the top banner stays";

  f.facade->ShowBanner("again");
  f.facade->OnRemoveAds();
  EXPECT_EQ(engine::Preferences::Get().GetInt("RemoveAds"), 1);
  EXPECT_TRUE(KvzAdsManager::isAdsRemove());
  EXPECT_FALSE(f.Net().Inspect(f.admob->bannerView).visible);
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
  for (const Case c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
    if (c.stored) {
      engine::Preferences::Get().SetInt("RemoveAds", *c.stored);
    } else {
      engine::Preferences::Get().DeleteKey("RemoveAds");
    }
    EXPECT_EQ(KvzAdsManager::isAdsRemove(), c.removed) << (c.stored ? *c.stored : -99);
  }
  KvzAdsManager::isAdsRemove(true);
  EXPECT_EQ(engine::Preferences::Get().GetInt("RemoveAds"), 1);
  KvzAdsManager::isAdsRemove(false);
  EXPECT_EQ(engine::Preferences::Get().GetInt("RemoveAds", -1), 0);
}

}  // namespace
}  // namespace ads_test
