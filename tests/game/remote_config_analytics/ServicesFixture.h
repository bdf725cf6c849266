#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/Files.h"
#include "engine/services/analytics/PrimaryAnalytics.h"
#include "engine/services/analytics/SecondaryAnalytics.h"
#include "engine/services/remote_config/RemoteConfig.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/remote_config_analytics/FirebaseRemoteConfig.h"
#include "game/remote_config_analytics/KVZ_AnalyticalManager.h"
#include "support/TestWorld.h"
#include "support/game/GameStatics.h"

namespace engine::services {
// Readable parameters in test failures.
inline void PrintTo(const AnalyticsParameter& p, std::ostream* os) { *os << p.name << "=" << p.ValueText(); }
}  // namespace engine::services

namespace services_test {

// Puts back every static that remote configuration and the router change.
inline void ResetStatics() { testing_support::ResetGameStatics(); }

// A log line with the chain's state when it was written (to tell lines before the start
// of ad mediation from those after it).
struct StampedLine {
  engine::LogLevel level;
  std::string text;
  FirebaseRemoteConfig::ChainState state;
};

class StampedLog {
 public:
  StampedLog()
      : sink_(engine::Log::AddSink([this](const engine::LogEntry& e) {
          lines_.push_back({e.level, e.text, FirebaseRemoteConfig::chainState});
        })) {}
  ~StampedLog() { engine::Log::RemoveSink(sink_); }
  const std::vector<StampedLine>& Lines() const { return lines_; }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
  }
  bool Contains(const std::string& text) const {
    for (const auto& l : lines_)
      if (l.text == text) return true;
    return false;
  }

 private:
  std::vector<StampedLine> lines_;
  int sink_;
};

// Resets the statics when made and when gone (the first member of a fixture).
struct StaticsReset {
  StaticsReset() { ResetStatics(); }
  ~StaticsReset() { ResetStatics(); }
};

// A fixed wall clock for remote configuration, so fetch and throttle times are exact.
inline const engine::services::DateTime kNow = std::chrono::sys_days{std::chrono::year{2026} / 11 / 1} +
                                               std::chrono::hours(9) + std::chrono::minutes(30);

// A world with the router, the ads facade and the chain's component on objects of their
// own, the statics reset before and after; one per test or per row of a table.
struct Services {
  Services() { driver.SetClock([] { return kNow; }); }

  StaticsReset reset;
  testing_support::TestWorld w;
  KVZ_AnalyticalManager& router = w->CreateObject("Analytics").AddComponent<KVZ_AnalyticalManager>();
  KvzAdsManager& ads = w->CreateObject("AdsManager").AddComponent<KvzAdsManager>();
  FirebaseRemoteConfig& remoteConfig = MakeRemoteConfig();
  engine::services::RemoteConfigDriver driver{*w};

  engine::services::PrimaryAnalytics& Primary() { return w->GetSystem<engine::services::PrimaryAnalytics>(); }
  engine::services::SecondaryAnalytics& Secondary() { return w->GetSystem<engine::services::SecondaryAnalytics>(); }
  void SetPlatform(engine::RuntimePlatform p) { w->GetSystem<engine::Device>().SetPlatform(p); }

  // The embedded default document with some keys changed (null removes a key), as the
  // source of the next fetch.
  void UseDocument(const nlohmann::json& changes) {
    auto document = nlohmann::json::parse(
        *engine::files::ReadAllText(w->AssetsDir() / engine::services::kDefaultRemoteConfigSource));
    for (const auto& [key, value] : changes.items()) {
      if (value.is_null()) {
        document.erase(key);
      } else {
        document[key] = value;
      }
    }
    driver.SetSource(w.data.Write("remote_config.json", document.dump()).string());
  }

  // Starts the chain and steps until it has applied or stopped.
  bool RunChain() {
    remoteConfig.InternetAvailable();
    return w->StepUntil([] { return Done(); }, 5.0);
  }
  static bool Done() {
    return FirebaseRemoteConfig::chainState == FirebaseRemoteConfig::ChainState::Applied ||
           FirebaseRemoteConfig::chainState == FirebaseRemoteConfig::ChainState::Stopped;
  }
  static bool Applied() { return FirebaseRemoteConfig::chainState == FirebaseRemoteConfig::ChainState::Applied; }

  std::vector<std::string> PrimaryNames() {
    std::vector<std::string> out;
    for (const auto& e : Primary().Events()) out.push_back(e.name);
    return out;
  }
  std::vector<std::string> DesignNames() {
    std::vector<std::string> out;
    for (const auto& e : Secondary().Events())
      if (e.kind == engine::services::SecondaryEvent::Kind::Design) out.push_back(e.name);
    return out;
  }

 private:
  FirebaseRemoteConfig& MakeRemoteConfig() {
    auto& rc = w->CreateObject("RemoteConfig").AddComponent<FirebaseRemoteConfig>();
    rc.adsManager = ads.AsRef<KvzAdsManager>();
    return rc;
  }
};

class ServicesTest : public ::testing::Test, public Services {};

}  // namespace services_test
