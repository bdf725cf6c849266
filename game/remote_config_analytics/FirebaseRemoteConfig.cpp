/*
 * Runs a chain of asynchronous service calls that ends with remote values stored in GlobalConstant
 * and ad mediation started. InternetAvailable begins it: dependency check, analytics setup,
 * defaults, fetch, activation, then GetRemoteData, with each wait continued on the main thread. A
 * shared Chain object carries the world, the component and the ads facade from step to step, so
 * the chain goes on when the component is gone. chainState records the pending step and finishes
 * as Applied or Stopped. The overloads of FetchDataAsync and GetRemoteData without arguments enter
 * at their own step with a new chain.
 */
#include "game/remote_config_analytics/FirebaseRemoteConfig.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/services/analytics/PrimaryAnalytics.h"
#include "engine/services/analytics/SecondaryAnalytics.h"
#include "engine/services/crash/CrashReporter.h"
#include "engine/services/remote_config/RemoteConfig.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/remote_config_analytics/KVZ_AnalyticalManager.h"

using engine::Log;
using engine::services::RemoteConfig;
using engine::services::Task;

// Turns true once the dependency check has reported Available, before defaults and fetch, so it
// says nothing about whether remote values arrived.
bool FirebaseRemoteConfig::firebaseInitialized = false;
// One value shared by all chains: when two overlap, it shows the step written last.
FirebaseRemoteConfig::ChainState FirebaseRemoteConfig::chainState = FirebaseRemoteConfig::ChainState::NotStarted;

ENGINE_REGISTER_ENUM(FirebaseRemoteConfig::ChainState, "RemoteConfigChainState",
                     {{"NotStarted", FirebaseRemoteConfig::ChainState::NotStarted},
                      {"DependencyCheckPending", FirebaseRemoteConfig::ChainState::DependencyCheckPending},
                      {"DefaultsPending", FirebaseRemoteConfig::ChainState::DefaultsPending},
                      {"FetchPending", FirebaseRemoteConfig::ChainState::FetchPending},
                      {"ActivationPending", FirebaseRemoteConfig::ChainState::ActivationPending},
                      {"Applied", FirebaseRemoteConfig::ChainState::Applied},
                      {"Stopped", FirebaseRemoteConfig::ChainState::Stopped}});

ENGINE_REGISTER_COMPONENT(FirebaseRemoteConfig, "FirebaseRemoteConfig") {
  ENGINE_FIELDS(dependencyStatus, adsManager);
  t.Method("InternetAvailable", &FirebaseRemoteConfig::InternetAvailable);
  t.Method("GetRemoteData", static_cast<void (FirebaseRemoteConfig::*)()>(&FirebaseRemoteConfig::GetRemoteData));
}

// What the continuations keep: the world, the component while it lives, the ads facade
// it named when the chain started, and the fetch information for the activation step.
struct FirebaseRemoteConfig::Chain {
  // A plain reference, so the world must outlive every pending continuation.
  engine::World& world;
  engine::Ref<FirebaseRemoteConfig> component;
  // Copied when the chain is made and used only if the component is gone by the end; until then a
  // change to the component's own field wins.
  engine::Ref<KvzAdsManager> adsManager;
  // Empty until FetchComplete fills it.
  engine::services::ConfigInfo info;

  // Read at the end of the chain: the component's field while it lives.
  engine::Ref<KvzAdsManager> AdsManager() const { return component ? component->adsManager : adsManager; }
};

namespace {

// Lines of the key table print only while optional logging is on.
void Optional(std::string_view line) {
  if (GlobalConstant::isLogger) Log::Info(line);
}

// One row of the key table: the key (without the iOS suffix), the line logged after it
// and where its value goes.
struct KeyRow {
  // Each row sets exactly one of flag, text and link. ReadKeyTable tests flag, then text, and
  // otherwise calls link, so a row with none of them would call a null pointer.
  const char* marker;
  const char* key;
  bool* flag;                          // boolean keys
  std::string* text;                   // text keys
  void (*link)(std::string_view);      // the two links, kept in stored preferences
};

void (*const kRateUs)(std::string_view) = &GlobalConstant::RateUsLink;
void (*const kPrivacy)(std::string_view) = &GlobalConstant::PrivacyPoliciesLInk;

// Rows are read from top to bottom. Both boolean keys come first, so a boolean that cannot be read
// leaves all the text values and links below it untouched.
const KeyRow kKeyTable[] = {
    {"19", "ISMAXON", &GlobalConstant::ISMAXON, nullptr, nullptr},
    {"18", "isAdsOn", &GlobalConstant::AdsON, nullptr, nullptr},
    {"17", "BannerMid", nullptr, &GlobalConstant::KVZ_Admob_Banner_MID, nullptr},
    {"16", "InterMid", nullptr, &GlobalConstant::KVZ_Admob_Inter_IdMid, nullptr},
    {"15", "RewardedMId", nullptr, &GlobalConstant::KVZ_Admob_Rewarded_Id_Mid, nullptr},
    {"14", "AppOpenMid", nullptr, &GlobalConstant::KVZ_Admob_AppOpen_Id_Mid, nullptr},
    {"13", "BannerHigh", nullptr, &GlobalConstant::KVZ_Admob_Banner_HIGH, nullptr},
    {"12", "InterHigh", nullptr, &GlobalConstant::KVZ_Admob_Inter_IdHigh, nullptr},
    {"11", "RewardedHigh", nullptr, &GlobalConstant::KVZ_Admob_Rewarded_Id_High, nullptr},
    {"10", "AppOpenHigh", nullptr, &GlobalConstant::KVZ_Admob_AppOpen_IdHigh, nullptr},
    {"9", "BannerSimple", nullptr, &GlobalConstant::KVZ_Admob_Banner_Simple, nullptr},
    {"8", "InterSimple", nullptr, &GlobalConstant::KVZ_Admob_Inter_IdLow, nullptr},
    {"7", "RewardedSimple", nullptr, &GlobalConstant::KVZ_Admob_Rewarded_Id_Simple, nullptr},
    {"6", "AppOpenLow", nullptr, &GlobalConstant::KVZ_Admob_AppOpen_Id_Low, nullptr},
    {"5", "InterstitialMax", nullptr, &GlobalConstant::InterstitialAdUnitId, nullptr},
    {"4", "RewardedAdMax", nullptr, &GlobalConstant::RewardedAdUnitId, nullptr},
    {"3", "RateUsLink", nullptr, nullptr, kRateUs},
    {"2", "PrivacyPoliciesLInk", nullptr, nullptr, kPrivacy},
};

// Reads the table from "19" down to "2"; stops at the first boolean that does not read as
// one (the keys before it stay stored), returning false.
bool ReadKeyTable(const RemoteConfig& config, std::string_view suffix) {
  for (const KeyRow& row : kKeyTable) {
    // The suffix is appended to the key: ISMAXON is looked up as is with an empty suffix and as
    // ISMAXONIOS with the suffix IOS.
    const auto value = config.GetValue(std::string(row.key) + std::string(suffix));
    if (row.flag) {
      const auto flag = value.BooleanValue();
      // If isAdsOn is the one that fails, ISMAXON is already stored and marker 19 already logged,
      // while 18 is not.
      if (!flag) return false;
      *row.flag = *flag;
    } else if (row.text) {
      *row.text = value.StringValue();
    } else {
      row.link(value.StringValue());
    }
    // Logged only after the value is stored, so the last marker in the log names the last key that
    // was taken over.
    Optional(row.marker);
  }
  return true;
}

// Prints the twelve KVZ_Admob ids; the two filled from InterstitialMax and RewardedAdMax are not
// among them.
void LogAdUnitIds() {
  for (const std::string* id :
       {&GlobalConstant::KVZ_Admob_Inter_IdHigh, &GlobalConstant::KVZ_Admob_Inter_IdMid, &GlobalConstant::KVZ_Admob_Inter_IdLow,
        &GlobalConstant::KVZ_Admob_AppOpen_Id_Low, &GlobalConstant::KVZ_Admob_AppOpen_Id_Mid, &GlobalConstant::KVZ_Admob_AppOpen_IdHigh,
        &GlobalConstant::KVZ_Admob_Banner_Simple, &GlobalConstant::KVZ_Admob_Banner_MID, &GlobalConstant::KVZ_Admob_Banner_HIGH,
        &GlobalConstant::KVZ_Admob_Rewarded_Id_High, &GlobalConstant::KVZ_Admob_Rewarded_Id_Mid,
        &GlobalConstant::KVZ_Admob_Rewarded_Id_Simple})
    Optional(*id);
}

// A number to a 32-bit integer by truncation toward zero: NaN gives 0, either infinity
// the lowest value, any other number beyond the range its nearest limit.
std::int32_t TruncateToInt32(double v) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(v)) return 0;
  // Tested before the limits, since positive infinity would otherwise come out as the highest
  // value.
  if (std::isinf(v)) return kMin;
  // Casting a double whose whole part does not fit is undefined in C++, so both limits are tested
  // first. They lie one past the range because the fraction is dropped: 2147483647.9 still fits as
  // 2147483647, and -2147483648.5 as -2147483648.
  if (v >= 2147483648.0) return kMax;
  if (v <= -2147483649.0) return kMin;
  return static_cast<std::int32_t>(v);
}

}  // namespace

// Needs a living component, as it takes the world and a reference from it; afterwards the
// continuations share ownership of the chain and no longer need the component.
FirebaseRemoteConfig::ChainPtr FirebaseRemoteConfig::NewChain() {
  return std::make_shared<Chain>(Chain{GetWorld(), AsRef<FirebaseRemoteConfig>(), adsManager, {}});
}

void FirebaseRemoteConfig::InternetAvailable() {
  engine::World& world = GetWorld();
  if (world.GetSystem<engine::Device>().IsMobilePlatform())
    world.GetSystem<engine::services::ServiceCore>().SetLogLevel(engine::services::ServiceLogLevel::Error);
  world.GetSystem<engine::services::SecondaryAnalytics>().Initialize();
  OnFireBase(NewChain());
}

void FirebaseRemoteConfig::OnFireBase(const ChainPtr& chain) {
  chainState = ChainState::DependencyCheckPending;
  auto check = chain->world.GetSystem<engine::services::ServiceCore>().CheckAndFixDependenciesAsync();
  check.ContinueWithOnMainThread([chain](const Task<engine::services::DependencyStatus>& task) {
    // A check that ends without a status ends the chain without a word.
    if (!task.IsCompletedSuccessfully()) {
      chainState = ChainState::Stopped;
      return;
    }
    const auto status = task.Result();
    // Only this copy for the component depends on it being alive; the decision below uses the
    // local status.
    if (chain->component) chain->component->dependencyStatus = status;
    if (status == engine::services::DependencyStatus::Available) {
      InitializeFirebase(chain);
    } else {
      Log::Error(fmt::format("Could not resolve all Firebase dependencies: {}", engine::services::ToString(status)));
      chainState = ChainState::Stopped;
    }
  });
}

void FirebaseRemoteConfig::InitializeFirebase(const ChainPtr& chain) {
  engine::World& world = chain->world;
  auto& analytics = world.GetSystem<engine::services::PrimaryAnalytics>();
  Log::Info("Enabling data collection.");
  analytics.SetAnalyticsCollectionEnabled(true);
  Log::Info("Set user properties.");
  analytics.SetUserProperty("sign_up_method", "Google");
  firebaseInitialized = true;
  world.GetSystem<engine::services::ServiceCore>().DefaultInstance();
  analytics.LogEvent("level_start");
  // Set before the call whose continuation moves the state on to FetchPending, so a later state
  // cannot be overwritten by this one.
  chainState = ChainState::DefaultsPending;
  // The outcome of setting the defaults is not looked at: the fetch follows either way.
  world.GetSystem<RemoteConfig>().SetDefaultsAsync({}).ContinueWithOnMainThread([chain](const Task<void>&) {
    chain->world.GetSystem<engine::services::CrashReporter>().SetReportUncaughtExceptionsAsFatal(true);
    FetchDataAsync(chain);
  });
  // Runs without waiting for the defaults.
  CheckInternet(chain);
}

// Only reports reachability to the two analytics services; the fetch is attempted whatever the
// answer.
void FirebaseRemoteConfig::CheckInternet(const ChainPtr& chain) {
  const std::string placement =
      chain->world.GetSystem<engine::Device>().IsReachable() ? "Internet_Available" : "Internet_NotAvailable";
  // A router that registered once is used even when it is gone: its operations keep no state.
  if (!KVZ_AnalyticalManager::everRegistered) {
    Log::Warning("No analytics router has registered; the network event " + placement + " is not sent");
    return;
  }
  KVZ_AnalyticalManager::FB_CustomOtherEvent(placement);
  KVZ_AnalyticalManager::GA_CustomOtherEvent(placement);
}

// Starts at the fetch, without the dependency check, analytics setup or defaults.
Task<void> FirebaseRemoteConfig::FetchDataAsync() { return FetchDataAsync(NewChain()); }

Task<void> FirebaseRemoteConfig::FetchDataAsync(const ChainPtr& chain) {
  Log::Info("Fetching data...");
  chainState = ChainState::FetchPending;
  return chain->world.GetSystem<RemoteConfig>()
      .FetchAsync(std::chrono::milliseconds(0))
      .ContinueWithOnMainThread([chain](const Task<void>& fetchTask) { FetchComplete(chain, fetchTask); });
}

void FirebaseRemoteConfig::FetchComplete(const ChainPtr& chain, const Task<void>& fetchTask) {
  using engine::services::FetchFailureReason;
  using engine::services::LastFetchStatus;
  // The task's own outcome is only logged; which way the chain goes depends on lastFetchStatus
  // below.
  if (fetchTask.IsCanceled()) {
    Log::Info("Fetch canceled.");
  } else if (fetchTask.IsFaulted()) {
    Log::Info("Fetch encountered an error.");
  } else if (fetchTask.IsCompleted()) {
    Log::Info("Fetch completed successfully!");
  }
  RemoteConfig& config = chain->world.GetSystem<RemoteConfig>();
  // Kept in the chain because the activation continuation reads the fetch time after this function
  // has returned.
  chain->info = config.Info();
  switch (chain->info.lastFetchStatus) {
    case LastFetchStatus::Success:
      chainState = ChainState::ActivationPending;
      // The activation's result is not examined, so the values are read and applied even if it
      // reports false.
      config.ActivateAsync().ContinueWithOnMainThread([chain](const Task<bool>&) {
        Log::Info(fmt::format("Remote data loaded and ready (last fetch time {}).", engine::services::ToString(chain->info.fetchTime)));
        GetRemoteData(chain);
      });
      // Leaves before the line after the switch, which would mark the chain Stopped while
      // activation is still pending.
      return;
    case LastFetchStatus::Failure:
      if (chain->info.lastFetchFailureReason == FetchFailureReason::Throttled) {
        Log::Info("Fetch throttled until " + engine::services::ToString(chain->info.throttledEndTime));
      } else if (chain->info.lastFetchFailureReason == FetchFailureReason::Error) {
        Log::Info("Fetch failed for unknown reason");
      }
      break;
    case LastFetchStatus::Pending:
      Log::Info("Latest Fetch call still pending.");
      break;
  }
  chainState = ChainState::Stopped;
}

// Applies whatever values the service holds now, with no fetch or activation first.
void FirebaseRemoteConfig::GetRemoteData() {
  auto chain = NewChain();
  GetRemoteData(chain);
}

void FirebaseRemoteConfig::GetRemoteData(const ChainPtr& chain) {
  const RemoteConfig& config = chain->world.GetSystem<RemoteConfig>();
  const engine::RuntimePlatform platform = chain->world.GetSystem<engine::Device>().GetPlatform();
  // The ads facade, or a clear line and no ads for the run.
  auto startAds = [&chain] {
    const engine::Ref<KvzAdsManager> ads = chain->AdsManager();
    if (!ads) {
      Log::Error("No ads facade is set on the remote configuration; ad mediation is not started");
      return false;
    }
    ads->Init();
    chainState = ChainState::Applied;
    return true;
  };
  // Set in advance so that each early way out leaves the chain Stopped: an unhandled platform, an
  // unreadable boolean or priority, or no ads facade. Only startAds changes it, to Applied, once
  // Init has returned.
  chainState = ChainState::Stopped;
  // The Windows editor reads the same keys as Android, without a suffix.
  if (platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::WindowsEditor) {
    Optional("Android platform is supported.");
    if (!ReadKeyTable(config, "")) return;
    Optional("1");
    // Comes before startAds, so the ids are logged here even when no facade is set; on iOS they
    // are logged only after the ads have started.
    LogAdUnitIds();
    startAds();
  } else if (platform == engine::RuntimePlatform::IPhonePlayer) {
    if (!ReadKeyTable(config, "IOS")) return;
    const auto priority = config.GetValue("adPriorityIOS").DoubleValue();
    // By now the whole key table is stored; an unreadable priority only keeps the ads from
    // starting.
    if (!priority) return;
    // Stored before startAds calls Init. The number is truncated, so 2.9 becomes 2.
    GlobalConstant::adPriority = static_cast<KvzAdsManager::AdPriority>(TruncateToInt32(*priority));
    Optional("1");
    if (startAds()) LogAdUnitIds();
  }
}
