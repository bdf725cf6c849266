/*
 * Turns game events and ad payments into calls on two analytics services. An event method adds its
 * family prefix to a bare placement or sku and hands the name to SendPrimary or SendSecondary,
 * which look the service up in the current world on each call, so no pointer outlives a change of
 * world. Ad revenue takes a separate path, SendRevenue, which reaches the primary service only.
 * The log lines do not depend on a world, so they can appear when nothing was sent.
 */
#include "game/remote_config_analytics/KVZ_AnalyticalManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/services/analytics/PrimaryAnalytics.h"
#include "engine/services/analytics/SecondaryAnalytics.h"
#include "game/app_shell/GlobalConstant.h"

using engine::services::AnalyticsParameter;

engine::Ref<KVZ_AnalyticalManager> KVZ_AnalyticalManager::instance;
bool KVZ_AnalyticalManager::everRegistered = false;

ENGINE_REGISTER_COMPONENT(KVZ_AnalyticalManager, "KVZ_AnalyticalManager") {}

namespace {

// The operations are static: they reach the services of the current world, and send
// nothing when there is none.
engine::services::PrimaryAnalytics* Primary() {
  // The returned pointer belongs to the world; callers use it within one statement or block and
  // never store it.
  engine::World* world = engine::World::CurrentOrNull();
  return world ? &world->GetSystem<engine::services::PrimaryAnalytics>() : nullptr;
}

engine::services::SecondaryAnalytics* Secondary() {
  engine::World* world = engine::World::CurrentOrNull();
  return world ? &world->GetSystem<engine::services::SecondaryAnalytics>() : nullptr;
}

// Callers build the line before the switch is tested, so only the writing is saved when logging is
// off.
void Optional(const std::string& line) {
  if (GlobalConstant::isLogger) engine::Log::Info(line);
}

// One event of the family: the primary service gets the event `name` without
// parameters, the secondary service a design event of the same name.
void SendPrimary(const std::string& name) {
  // The log line follows whether or not a service took the event, so an FB_ line is no proof of
  // delivery. The FB_ mark is in the log only: "IAP_gems" is sent under that name and logged as
  // "FB_IAP_gems".
  if (auto* p = Primary()) p->LogEvent(name);
  Optional("FB_" + name);
}

void SendSecondary(const std::string& name) {
  if (auto* s = Secondary()) s->NewDesignEvent(name);
  Optional("GA_" + name);
}

// One payment goes out as two events with the same parameters, so a total taken over both names
// counts it twice.
void SendRevenue(const std::vector<AnalyticsParameter>& parameters) {
  if (auto* p = Primary()) {
    p->LogEvent("ad_impression", parameters);
    p->LogEvent("paid_ad_impression", parameters);
  }
}

}  // namespace

// The test against this router keeps a second wake of the registered one from destroying itself.
// Only the older component is destroyed, not the object that carries it.
void KVZ_AnalyticalManager::Awake() {
  // The router that wakes last wins; an older live router loses its component.
  if (KVZ_AnalyticalManager* older = instance.Get(); older && older != this) GetWorld().Destroy(*older);
  instance = AsRef<KVZ_AnalyticalManager>();
  everRegistered = true;
}

// The pair method is the usual entry; the FB_ and GA_ halves can be called alone to reach one
// service. VideoEvent("Shop") sends "ADS_REWARDED_Shop" to both.
void KVZ_AnalyticalManager::VideoEvent(const std::string& placement) {
  FB_VideoEvent(placement);
  GA_VideoEvent(placement);
}
void KVZ_AnalyticalManager::FB_VideoEvent(const std::string& placement) { SendPrimary("ADS_REWARDED_" + placement); }
void KVZ_AnalyticalManager::GA_VideoEvent(const std::string& placement) { SendSecondary("ADS_REWARDED_" + placement); }

void KVZ_AnalyticalManager::InterstitialEvent(const std::string& placement) {
  FB_InterstitialEvent(placement);
  GA_InterstitialEvent(placement);
}
void KVZ_AnalyticalManager::FB_InterstitialEvent(const std::string& placement) { SendPrimary("ADS_INTER_" + placement); }
void KVZ_AnalyticalManager::GA_InterstitialEvent(const std::string& placement) { SendSecondary("ADS_INTER_" + placement); }

void KVZ_AnalyticalManager::CustomScreenEvent(const std::string& placement) {
  FB_CustomScreenEvent(placement);
  GA_CustomScreenEvent(placement);
}
void KVZ_AnalyticalManager::FB_CustomScreenEvent(const std::string& placement) { SendPrimary("GD_SCREEN_" + placement); }
void KVZ_AnalyticalManager::GA_CustomScreenEvent(const std::string& placement) { SendSecondary("GD_SCREEN_" + placement); }

void KVZ_AnalyticalManager::CustomBtnEvent(const std::string& placement) {
  FB_CustomBtnEvent(placement);
  GA_CustomBtnEvent(placement);
}
void KVZ_AnalyticalManager::FB_CustomBtnEvent(const std::string& placement) { SendPrimary("GD_BTN_" + placement); }
void KVZ_AnalyticalManager::GA_CustomBtnEvent(const std::string& placement) { SendSecondary("GD_BTN_" + placement); }

// This prefix is in mixed case, "GD_Other_", unlike the other families; another spelling would be
// a different event name.
void KVZ_AnalyticalManager::CustomOtherEvent(const std::string& placement) {
  FB_CustomOtherEvent(placement);
  GA_CustomOtherEvent(placement);
}
void KVZ_AnalyticalManager::FB_CustomOtherEvent(const std::string& placement) { SendPrimary("GD_Other_" + placement); }
void KVZ_AnalyticalManager::GA_CustomOtherEvent(const std::string& placement) { SendSecondary("GD_Other_" + placement); }

void KVZ_AnalyticalManager::IAPEvent(const std::string& sku) {
  FB_IAPEvent(sku);
  GA_IAPEvent(sku);
}
void KVZ_AnalyticalManager::FB_IAPEvent(const std::string& sku) { SendPrimary("IAP_" + sku); }
void KVZ_AnalyticalManager::GA_IAPEvent(const std::string& sku) { SendSecondary("IAP_" + sku); }

// Id counts from 1: Id 2 with level 7 picks kNames[1] and gives "GD_LVL_Complete7". An Id outside
// 1 to 5 reads nothing from the table and leaves the text empty, so the name is the level number
// alone.
void KVZ_AnalyticalManager::ProgressionEvent(int Id, int LevelNumber) {
  static const char* const kNames[] = {"GD_LVL_Start", "GD_LVL_Complete", "GD_LVL_Fail", "GD_LVL_Tie", "GD_LVL_Retry"};
  const std::string msg = Id >= 1 && Id <= 5 ? kNames[Id - 1] : "";
  FB_ProgressionEvent(msg, LevelNumber);
  GA_ProgressionEvent(Id, msg, LevelNumber);
}

void KVZ_AnalyticalManager::FB_ProgressionEvent(const std::string& msg, int LevelNumber) {
  const std::string name = msg + std::to_string(LevelNumber);
  if (auto* p = Primary()) p->LogEvent(name);
  Optional("FB_ProgressionEvent :" + name);
}

// The secondary service gets two events for one step: a progression event with the Id as passed
// in, and a design event with the same name the primary service receives.
void KVZ_AnalyticalManager::GA_ProgressionEvent(int Id, const std::string& msg, int LevelNumber) {
  const std::string level = std::to_string(LevelNumber);
  if (auto* s = Secondary()) {
    s->NewProgressionEvent(Id, level);
    s->NewDesignEvent(msg + level);
  }
  Optional("GA_ProgressionEvent :" + msg + level);
}

// The unit id argument is unused, since the impression data carries the identifier. The first log
// line is written whatever the logger switch says, unlike the one for Admob.
void KVZ_AnalyticalManager::Revenue_ReportMax(const std::string&, const engine::services::MaxAdInfo& impressionData) {
  engine::Log::Info("EnterMax" + impressionData.ToString());
  SendRevenue({
      {"ad_platform", "AppLovin"},
      {"ad_source", impressionData.networkName},
      {"ad_unit_name", impressionData.adUnitIdentifier},
      {"ad_format", impressionData.adFormat},
      {"value", impressionData.revenue},
      {"currency", "USD"},
  });
}

void KVZ_AnalyticalManager::Revenue_ReportAdmob(const engine::services::AdValue& admobAd, const std::string& adType) {
  // Single precision on purpose: the micros become a float, are divided as a float, and
  // the quotient is widened (1234 micros give 0.0012339999666437507).
  const float micros = static_cast<float>(admobAd.valueMicros);
  // The f suffix keeps the division in single precision; a plain 1000000.0 would promote it to
  // double and change the reported value. A float holds whole numbers exactly only up to 16777216,
  // so larger micros may already be rounded before the division.
  const double value = static_cast<double>(micros / 1000000.0f);
  Optional(fmt::format("EnterAdmob{}", value));
  SendRevenue({
      {"ad_platform", "Admob"},
      {"ad_source", "Simple Admob"},
      {"ad_format", "Admob_" + adType},
      {"value", value},
      {"currency", admobAd.currencyCode},
  });
}
