#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"
#include "engine/services/core/Task.h"
#include "engine/services/remote_config/ConfigValue.h"

namespace engine::services {

using DateTime = std::chrono::system_clock::time_point;
// The date-and-time text form of the services: "2026-11-01 09:30:00" (UTC).
std::string ToString(DateTime time);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

// What the client knows of its last fetch.
struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
  // Until when the source refuses fetches (after a throttled fetch).
  DateTime throttledEndTime{};
  // When the values last fetched successfully arrived (the epoch before any).
  DateTime fetchTime{};
};

// How each fetch ends; the one table of outcomes (RemoteConfig.cpp, kOutcomes) gives the
// task's state and the fetch information of each.
enum class FetchOutcome {
  Success,    // the document was read and is valid
  Throttled,  // the source answered HTTP 429 (throttled until now + Retry-After)
  Error,      // no reachability, connection failure, time-out, HTTP error, unreadable file
  Invalid,    // the document is not a JSON object of text, number or boolean values
  Pending,    // another fetch is still in flight
};

// The remote-configuration client, a system of the world. The source is an address: a
// JSON file (a path, absolute or relative to the assets folder; "file://" allowed) or an
// http:// or https:// address, fetched on a worker thread with connect and read
// time-outs (https verifies the server's certificate). It comes from
// assets/settings/services.json ("remoteConfig.source"), overridden by the environment
// variable QUILLMERE_REMOTE_CONFIG, overridden by the driver.
//
// Every task finishes on the main thread, in a frame after the call; values are read and
// written on the main thread only. A fetch that never answers ends at its time-out.
class RemoteConfig final : public System {
 public:
  explicit RemoteConfig(World& world);
  ~RemoteConfig() override;
  static RemoteConfig& Get();

  // Registers the values that keys the active configuration lacks read as.
  Task<void> SetDefaultsAsync(ConfigValues defaults);
  // Fetches the configuration from the source, unless the last successful fetch is younger
  // than `cacheExpiration` (zero always goes to the source). Faulted on failure.
  Task<void> FetchAsync(std::chrono::milliseconds cacheExpiration);
  // Makes the last fetched values the active ones; true when there were new values.
  Task<bool> ActivateAsync();
  const ConfigInfo& Info() const { return info_; }
  // The value of a key: from the active configuration, else the defaults, else the static
  // empty value.
  ConfigValue GetValue(std::string_view key) const;
  // Every key of the active configuration.
  std::vector<std::string> Keys() const;

 private:
  friend class RemoteConfigDriver;
  struct Flight;
  struct Settings {
    std::string source;
    double connectTimeoutSeconds = 5.0;
    double readTimeoutSeconds = 10.0;
    double throttleWithoutRetryAfterSeconds = 60.0;
    std::size_t maxDocumentBytes = 1 << 20;
  };
  struct Result {
    FetchOutcome outcome = FetchOutcome::Error;
    std::string detail;                       // why, for the log
    std::optional<ConfigValues> values;       // Success
    bool cached = false;                      // Success within the cache expiration
    std::chrono::seconds throttledFor{0};     // Throttled, scripted
    std::optional<std::string> retryAfter;    // Throttled, the server's Retry-After
  };

  DateTime Now() const;
  void LoadSettings();
  Result FetchFile(const std::string& address) const;
  void StartHttp(const std::string& address, TaskSource<void> source);
  void Finish(Result result, TaskSource<void> source);
  void JoinFinishedFlights();

  Settings settings_;
  std::optional<std::string> sourceOverride_;
  std::optional<Result> scripted_;
  std::function<DateTime()> clock_;
  int fetches_ = 0;
  int inFlight_ = 0;
  ConfigValues defaults_;
  ConfigValues active_;
  std::optional<ConfigValues> fetched_;  // fetched, not yet activated
  bool everFetched_ = false;
  ConfigInfo info_;
  std::vector<std::shared_ptr<Flight>> flights_;
};

// The driver face of the client, for tests and the runner.
class RemoteConfigDriver {
 public:
  explicit RemoteConfigDriver(World& world) : config_(world.GetSystem<RemoteConfig>()) {}

  // Replaces the source address for later fetches.
  void SetSource(std::string address) { config_.sourceOverride_ = std::move(address); }
  // The address the next fetch goes to.
  std::string Source() const;
  // The next fetch ends this way without going to the source (Throttled for
  // `throttledFor`); Success takes back a scripted failure.
  void FailNextFetch(FetchOutcome outcome, std::chrono::seconds throttledFor = std::chrono::seconds(0));
  void SetTimeouts(double connectSeconds, double readSeconds) {
    config_.settings_.connectTimeoutSeconds = connectSeconds;
    config_.settings_.readTimeoutSeconds = readSeconds;
  }
  // The wall clock of fetch times and throttling (the system clock by default).
  void SetClock(std::function<DateTime()> clock) { config_.clock_ = std::move(clock); }
  // Fetches asked for so far, and those still on a worker thread.
  int Fetches() const { return config_.fetches_; }
  int InFlight() const { return config_.inFlight_; }

 private:
  RemoteConfig& config_;
};

// The address of the embedded default document, relative to the assets folder.
inline constexpr const char* kDefaultRemoteConfigSource = "settings/remote_config.json";

}  // namespace engine::services
