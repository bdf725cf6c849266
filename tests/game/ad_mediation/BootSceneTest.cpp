// Ad mediation in the game's real scenes: the boot scene's gate starts the chain that
// starts the ads; the boot scene is replaced by the menu while the chain or the start-up
// loads are still in flight; who is registered once it is gone.

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace ads_test {
namespace {

using ChainState = FirebaseRemoteConfig::ChainState;

constexpr int kBoot = 0;
constexpr int kMenu = 1;

struct BootScene {
  BootScene() {
    ResetAdStatics();
    EXPECT_TRUE(w->Scenes().LoadSceneNow(kBoot)) << w->Scenes().LastError();
  }
  ~BootScene() { ResetAdStatics(); }
  BootScene(const BootScene&) = delete;
  BootScene& operator=(const BootScene&) = delete;

  testing_support::TestWorld w;
  engine::LogCapture log;

  admob::AdNetwork& Net() { return admob::AdNetwork::Of(*w); }
  // The boot scene goes: the menu replaces it at once.
  void LoadMenu() { ASSERT_TRUE(w->Scenes().LoadSceneNow(kMenu)) << w->Scenes().LastError(); }
  bool StepUntilApplied() {
    return w->StepUntil([] { return FirebaseRemoteConfig::chainState == ChainState::Applied; }, 5.0);
  }
  KVZ_Admob* FirstDriver() {
    KvzAdsManager* ads = KvzAdsManager::_Instance.Get();
    return ads ? ads->admobInstance.Get() : nullptr;
  }
};

TEST(AdsInScenes, AChainThatEndsAfterTheBootSceneIsGoneStillStartsTheFirstDriver) {
  BootScene b;
  b.w.Step();  // the gate starts the chain; its dependency check answers in the next frame
  ASSERT_EQ(FirebaseRemoteConfig::chainState, ChainState::DependencyCheckPending);
  b.LoadMenu();
  ASSERT_TRUE(b.StepUntilApplied());
  b.w.Step(3);
  ASSERT_NE(b.FirstDriver(), nullptr) << "kept with the facade";
  EXPECT_EQ(b.Net().InitializeCount(), 1);
  EXPECT_EQ(b.Net().Requests().size(), 6u) << "the start-up loads";
  EXPECT_TRUE(b.FirstDriver()->interstitialAd.CanShowAd());
  EXPECT_FALSE(b.log.HasErrors());
  EXPECT_EQ(b.log.Count("KvzAdsManager: no live appLovinMax (not set, or gone with its scene); the second ad SDK gets no key or unit ids"),
            1)
      << "the second driver went with the boot scene";
}

TEST(AdsInScenes, StartUpLoadsInFlightWhenTheBootSceneGoesAnswerTheKeptDriver) {
  BootScene b;
  ASSERT_TRUE(b.StepUntilApplied());
  EXPECT_EQ(b.Net().InitializeCount(), 1);
  EXPECT_TRUE(b.Net().Requests().empty()) << "the initialisation has not answered yet";
  b.LoadMenu();
  b.w.Step(3);
  KVZ_Admob* admob = b.FirstDriver();
  ASSERT_NE(admob, nullptr);
  EXPECT_TRUE(admob->interstitialAd.CanShowAd());
  EXPECT_TRUE(admob->rewardedAd.CanShowAd());
  EXPECT_TRUE(admob->appOpenAd.CanShowAd());
  EXPECT_TRUE(admob->bannerView);
  EXPECT_FALSE(b.log.HasErrors());
  // Who is registered now: the boot scene's facade, the menu's router, no second driver.
  EXPECT_EQ(KvzAdsManager::_Instance->GetGameObject().Path(), "AdsManager");
  ASSERT_TRUE(KVZ_AnalyticalManager::instance);
  EXPECT_EQ(b.w->Scenes().BuildIndexOfScene(KVZ_AnalyticalManager::instance->GetGameObject().SceneId()), kMenu);
  EXPECT_FALSE(AppLovinMax::Instance) << "never started, it went with the boot scene";
}

TEST(AdsInScenes, TheSecondDriverServesTheFallbackAfterTheBootSceneOnlyOnceStarted) {
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "started in the boot scene" : "never started");
    BootScene b;
    ASSERT_TRUE(b.StepUntilApplied());
    GlobalConstant::ISMAXON = true;
    if (started) AppLovinMax::Instance->Init();
    b.w.Step(5);
    b.LoadMenu();
    b.w.Step();
    EXPECT_EQ(static_cast<bool>(AppLovinMax::Instance), started);
    KVZ_Admob* admob = b.FirstDriver();
    ASSERT_NE(admob, nullptr);
    admob->DestroyInterstitialAd();  // nothing to show: the fallback
    KVZ_Admob::isInterstialAdPresent = false;
    admob->ShowInterstitial();
    EXPECT_EQ(engine::services::max::MaxSdkDriver::Of(*b.w).IsShowing(engine::services::max::MaxAdFormat::Interstitial), started);
    EXPECT_EQ(KVZ_Admob::isInterstialAdPresent, started);
  }
}

}  // namespace
}  // namespace ads_test
