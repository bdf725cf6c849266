#pragma once

// A world with the ads facade, the first driver and the second driver's object wired as
// in the boot scene, on a network that fills every unit in the next frame. The unit ids
// in the configuration store differ per floor ("inter-high", "inter-mid", "inter-low",
// ...), so each request names its floor.

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/admob/AdNetwork.h"
#include "engine/services/analytics/PrimaryAnalytics.h"
#include "engine/services/analytics/SecondaryAnalytics.h"
#include "engine/services/max/MaxSdk.h"
#include "engine/services/max/MaxSdkDriver.h"
#include "game/ad_mediation/AppLovinMax.h"
#include "game/ad_mediation/KVZ_Admob.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/remote_config_analytics/FirebaseRemoteConfig.h"
#include "game/remote_config_analytics/KVZ_AnalyticalManager.h"
#include "support/TestWorld.h"
#include "support/game/GameStatics.h"

namespace ads_test {

namespace admob = engine::services::admob;
using Floor = KVZ_Admob::RequestFloorType;

// Static game state of ad mediation and of what starts and hears it; every test starts and
// ends with it cleared.
inline void ResetAdStatics() { testing_support::ResetGameStatics(); }

struct AdsFixture {
  struct Options {
    bool secondDriver = true;  // the facade's appLovinMax
    bool router = false;       // an analytics router on an object of its own
  };

  testing_support::TestWorld w;
  KvzAdsManager* facade = nullptr;
  KVZ_Admob* admob = nullptr;
  AppLovinMax* max = nullptr;
  KVZ_AnalyticalManager* router = nullptr;

  AdsFixture() : AdsFixture(Options{}) {}
  explicit AdsFixture(Options options) {
    ResetAdStatics();
    GlobalConstant::KVZ_Admob_Inter_IdHigh = "inter-high";
    GlobalConstant::KVZ_Admob_Inter_IdMid = "inter-mid";
    GlobalConstant::KVZ_Admob_Inter_IdLow = "inter-low";
    GlobalConstant::KVZ_Admob_Rewarded_Id_High = "rewarded-high";
    GlobalConstant::KVZ_Admob_Rewarded_Id_Mid = "rewarded-mid";
    GlobalConstant::KVZ_Admob_Rewarded_Id_Simple = "rewarded-low";
    GlobalConstant::KVZ_Admob_AppOpen_IdHigh = "appopen-high";
    GlobalConstant::KVZ_Admob_AppOpen_Id_Mid = "appopen-mid";
    GlobalConstant::KVZ_Admob_AppOpen_Id_Low = "appopen-low";
    GlobalConstant::KVZ_Admob_Banner_HIGH = "banner-high";
    GlobalConstant::KVZ_Admob_Banner_MID = "banner-mid";
    GlobalConstant::KVZ_Admob_Banner_Simple = "banner-low";
    admob = &w->CreateObject("Admob").AddComponent<KVZ_Admob>();
    max = &w->CreateObject("AppLovinMax").AddComponent<AppLovinMax>();
    facade = &w->CreateObject("AdsManager").AddComponent<KvzAdsManager>();
    facade->admobInstance = admob->AsRef<KVZ_Admob>();
    if (options.secondDriver) facade->appLovinMax = max->AsRef<AppLovinMax>();
    if (options.router) router = &w->CreateObject("Analytics").AddComponent<KVZ_AnalyticalManager>();
  }
  ~AdsFixture() { ResetAdStatics(); }
  AdsFixture(const AdsFixture&) = delete;
  AdsFixture& operator=(const AdsFixture&) = delete;

  admob::AdNetwork& Net() { return admob::AdNetwork::Of(*w); }
  engine::services::max::MaxSdkDriver& MaxNet() { return engine::services::max::MaxSdkDriver::Of(*w); }

  // Starts the second driver (its switch on) and steps until both of its ads are ready.
  void StartMax() {
    GlobalConstant::ISMAXON = true;
    max->Init();
    auto& sdk = engine::services::max::MaxSdk::Of(*w);
    w->StepUntil([&] { return sdk.IsInterstitialReady(max->InterstitialAdUnitId) && sdk.IsRewardedAdReady(max->RewardedAdUnitId); }, 1.0);
  }
  // The second driver gone, as with the scene that held it.
  void DestroyMax() {
    w->Destroy(max->GetGameObject());
    w.Step();
  }

  // The names the analytics services received so far: primary events, secondary design
  // events.
  std::vector<std::string> PrimaryNames() {
    std::vector<std::string> out;
    for (const auto& e : w->GetSystem<engine::services::PrimaryAnalytics>().Events()) out.push_back(e.name);
    return out;
  }
  std::vector<std::string> DesignNames() {
    std::vector<std::string> out;
    for (const auto& e : w->GetSystem<engine::services::SecondaryAnalytics>().Events())
      if (e.kind == engine::services::SecondaryEvent::Kind::Design) out.push_back(e.name);
    return out;
  }

  // Init, then the frames until the start-up loads have answered: the initialisation
  // completes in frame 1, the dispatcher runs the loads in frame 2, they answer in frame 3.
  void Start() {
    facade->Init();
    w.Step(3);
  }

  // The unit ids requested so far of one format, in order.
  std::vector<std::string> Requested(admob::AdFormat format) {
    std::vector<std::string> out;
    for (const auto& r : Net().Requests())
      if (r.format == format) out.push_back(r.unitId);
    return out;
  }

  void FailAll(const std::string& message = "No fill.") {
    Net().SetDefaultScript({admob::LoadOutcome::Fail, message, 0.0, {}});
  }
};

}  // namespace ads_test
