/*
 * Fetches a configuration document from a file or over http, holds it until it is activated, and
 * answers lookups from the active values, then the defaults. FetchAsync settles on one result: a
 * scripted one, pending, cached, http or file. Finish later records that result in the fetch
 * information and settles the caller's task. An http fetch runs on a worker thread that posts its
 * result back, so the client's state changes on the main thread. A fetched document moves from
 * fetched_ to active_ in ActivateAsync, so a fetch alone changes no lookup.
 */
#include "engine/services/remote_config/RemoteConfig.h"

#include <pthread.h>
#include <signal.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Files.h"
#include "engine/services/core/ServiceCore.h"
#include "engine/services/remote_config/HttpFetch_internal.h"

namespace engine::services {
namespace {

// The most the services settings may ask: a time-out of ten minutes, a throttle of a day,
// a document of 64 MiB.
constexpr double kMaxTimeoutSeconds = 600.0;
constexpr double kMaxThrottleSeconds = 86400.0;
constexpr std::size_t kMaxDocumentBytesLimit = std::size_t{64} << 20;

// How each outcome of a fetch shows: the fetch task's state and the fetch information.
//   outcome    task       last fetch status  failure reason  also
//   Success    completed  success            (kept)          fetch time = now; values wait for Activate
//   Throttled  faulted    failure            throttled       throttled until now + Retry-After
//   Error      faulted    failure            error
//   Invalid    faulted    failure            invalid
//   Pending    canceled   pending            (kept)
struct OutcomeRow {
  FetchOutcome outcome;
  TaskStatus task;
  LastFetchStatus status;
  std::optional<FetchFailureReason> reason;
};
constexpr std::array<OutcomeRow, 5> kOutcomes{{
    {FetchOutcome::Success, TaskStatus::Completed, LastFetchStatus::Success, std::nullopt},
    {FetchOutcome::Throttled, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled},
    {FetchOutcome::Error, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
    {FetchOutcome::Invalid, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Invalid},
    {FetchOutcome::Pending, TaskStatus::Canceled, LastFetchStatus::Pending, std::nullopt},
}};

const OutcomeRow& RowOf(FetchOutcome outcome) {
  for (const OutcomeRow& row : kOutcomes)
    if (row.outcome == outcome) return row;
  // Index 2 is the Error row, so the order of the table matters for this fallback.
  return kOutcomes[2];
}

bool IsHttp(std::string_view address) { return address.starts_with("http://") || address.starts_with("https://"); }

}  // namespace

// Formats in UTC; tm counts years from 1900 and months from 0, hence the two additions.
std::string ToString(DateTime time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                     tm.tm_sec);
}

// A fetch on a worker thread. The thread owns nothing of the client: it posts its answer
// to the main thread, where the client applies it.
struct RemoteConfig::Flight {
  std::thread thread;
  detail::HttpCancel cancel;
  // Set by the worker once its result is ready, so JoinFinishedFlights can join without waiting
  // for the network.
  std::atomic<bool> done{false};
};

RemoteConfig::RemoteConfig(World& world) : System(world) { LoadSettings(); }

// Cancels all flights before joining the first, so their waits overlap instead of adding up. The
// joins must come before the members go: each worker uses its Flight through a raw pointer, and
// destroying a joinable std::thread ends the process.
RemoteConfig::~RemoteConfig() {
  for (auto& flight : flights_) flight->cancel.Cancel();
  for (auto& flight : flights_)
    if (flight->thread.joinable()) flight->thread.join();
}

RemoteConfig& RemoteConfig::Get() { return World::Current().GetSystem<RemoteConfig>(); }

// Later sources win: the built-in values, then services.json, then the environment variable. A
// file that does not exist is no error; one without a usable "remoteConfig" object is logged.
void RemoteConfig::LoadSettings() {
  settings_.source = kDefaultRemoteConfigSource;
  const auto file = GetWorld().AssetsDir() / "settings" / "services.json";
  if (files::Exists(file)) {
    std::string error;
    const std::optional<nlohmann::json> document = ReadJsonFile(file, error);
    // This reference keeps the temporary alive to the end of the block, which `rc` needs because
    // it points into it.
    const nlohmann::json& j = document ? *document : nlohmann::json::object();
    const auto* rc = j.is_object() && j.contains("remoteConfig") && j["remoteConfig"].is_object() ? &j["remoteConfig"] : nullptr;
    if (!rc) {
      Log::Error(fmt::format("Services settings '{}' have no \"remoteConfig\" object{}; the built-in settings are used", file.string(),
                             document ? "" : " (" + error + ")"));
    } else {
      // A value that is there but out of its range is an error in the file; the built-in
      // value stays.
      auto number = [&](const char* key, double fallback, double highest) {
        const auto it = rc->find(key);
        if (it == rc->end()) return fallback;
        const auto value = engine::detail::FiniteNumberOf<double>(*it);
        // Zero, negative and too large values are refused: a connect time-out of 900 is above 600,
        // so it is logged and the fallback stays. A missing key returns the fallback without a
        // log.
        if (value && *value > 0.0 && *value <= highest) return *value;
        Log::Error(fmt::format("Services settings '{}': \"remoteConfig.{}\" must be a number above 0 and at most {}, not {}; {} is used",
                               file.string(), key, highest, it->dump(), fallback));
        return fallback;
      };
      if (auto it = rc->find("source"); it != rc->end() && it->is_string()) settings_.source = it->get<std::string>();
      settings_.connectTimeoutSeconds = number("connectTimeoutSeconds", settings_.connectTimeoutSeconds, kMaxTimeoutSeconds);
      settings_.readTimeoutSeconds = number("readTimeoutSeconds", settings_.readTimeoutSeconds, kMaxTimeoutSeconds);
      settings_.throttleWithoutRetryAfterSeconds =
          number("throttleWithoutRetryAfterSeconds", settings_.throttleWithoutRetryAfterSeconds, kMaxThrottleSeconds);
      // Whole bytes; the number read is within the limit, so its conversion is exact enough.
      settings_.maxDocumentBytes = static_cast<std::size_t>(
          std::floor(number("maxDocumentBytes", static_cast<double>(settings_.maxDocumentBytes), static_cast<double>(kMaxDocumentBytesLimit))));
      // A setting such as 0.5 passes the check for being above 0 but is floored to 0 bytes.
      if (settings_.maxDocumentBytes == 0) settings_.maxDocumentBytes = 1;
    }
  }
  // An empty variable counts as unset.
  if (const char* env = std::getenv("QUILLMERE_REMOTE_CONFIG"); env && *env) settings_.source = env;
}

// The cache age, the fetch time and the throttle end all use this time, so a replaced clock moves
// them together.
DateTime RemoteConfig::Now() const { return clock_ ? clock_() : std::chrono::system_clock::now(); }

std::string RemoteConfigDriver::Source() const { return config_.sourceOverride_.value_or(config_.settings_.source); }

// Success removes a waiting script instead of scripting a success. Any other outcome is used by
// the next FetchAsync, ahead of its pending, cache and network checks.
void RemoteConfigDriver::FailNextFetch(FetchOutcome outcome, std::chrono::seconds throttledFor) {
  if (outcome == FetchOutcome::Success) {
    config_.scripted_.reset();
    return;
  }
  RemoteConfig::Result r;
  r.outcome = outcome;
  r.detail = "scripted by the driver";
  r.throttledFor = throttledFor;
  config_.scripted_ = std::move(r);
}

Task<void> RemoteConfig::SetDefaultsAsync(ConfigValues defaults) {
  // Replaces the whole set: a default missing from the new map is gone.
  defaults_ = std::move(defaults);
  TaskSource<void> source(GetWorld());
  source.SetResult();
  return source.GetTask();
}

Task<void> RemoteConfig::FetchAsync(std::chrono::milliseconds cacheExpiration) {
  // Counts every call, also those answered by a script, from the cache or as pending.
  ++fetches_;
  TaskSource<void> source(GetWorld());
  JoinFinishedFlights();
  Result r;
  const std::string address = sourceOverride_.value_or(settings_.source);
  if (scripted_) {
    r = std::move(*scripted_);
    // A script answers one fetch.
    scripted_.reset();
  } else if (inFlight_ > 0) {
    // inFlight_ covers http fetches and drops when the answer is delivered, not when it arrives,
    // so a call between the two is pending too.
    r.outcome = FetchOutcome::Pending;
    r.detail = "another fetch is still in flight";
  } else if (cacheExpiration.count() > 0 && everFetched_ && Now() - info_.fetchTime < cacheExpiration) {
    // The age must be strictly below the limit: with 60 s, a fetch 59 s old is reused and one 60 s
    // old is repeated. An expiration of 0 skips the cache. The cached flag tells Finish that this
    // result carries no values.
    r.outcome = FetchOutcome::Success;
    r.detail = "cached";
    r.cached = true;
  } else if (IsHttp(address)) {
    if (!GetWorld().GetSystem<Device>().IsReachable()) {
      r.outcome = FetchOutcome::Error;
      r.detail = "the network is not reachable";
    } else {
      StartHttp(address, source);
      // Returns early because the worker posts its own Finish; going on to the post below would
      // settle the same task twice.
      return source.GetTask();
    }
  } else {
    // The file is read and parsed here, on the caller's thread; just the delivery waits.
    r = FetchFile(address);
  }
  // Even an answer known at once arrives in a later frame.
  GetWorld().Post([this, r = std::move(r), source]() mutable { Finish(std::move(r), source); });
  return source.GetTask();
}

RemoteConfig::Result RemoteConfig::FetchFile(const std::string& address) const {
  Result r;
  std::filesystem::path path = address.starts_with("file://") ? address.substr(7) : address;
  if (address.find("://") != std::string::npos && !address.starts_with("file://")) {
    r.detail = fmt::format("'{}' is not a file, http or https address", address);
    return r;
  }
  if (path.is_relative()) path = GetWorld().AssetsDir() / path;
  std::error_code ec;
  // With an error code a missing file becomes a failed result instead of an exception.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    r.detail = fmt::format("cannot read '{}'", path.string());
    return r;
  }
  // Checked before reading, so an oversized file is not loaded into memory; a file of exactly the
  // limit passes.
  if (size > settings_.maxDocumentBytes) {
    r.detail = fmt::format("'{}' is larger than {} bytes", path.string(), settings_.maxDocumentBytes);
    return r;
  }
  const auto text = files::ReadAllText(path);
  if (!text) {
    r.detail = fmt::format("cannot read '{}'", path.string());
    return r;
  }
  std::string error;
  r.values = ParseConfigDocument(*text, error);
  r.outcome = r.values ? FetchOutcome::Success : FetchOutcome::Invalid;
  r.detail = r.values ? path.string() : fmt::format("'{}': {}", path.string(), error);
  return r;
}

void RemoteConfig::StartHttp(const std::string& address, TaskSource<void> source) {
  auto flight = std::make_shared<Flight>();
  // Raised here and lowered in the posted function, so the worker thread never touches the
  // counter.
  ++inFlight_;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  // Copied, so the worker does not read settings_.
  detail::HttpLimits limits{settings_.connectTimeoutSeconds, settings_.readTimeoutSeconds, settings_.maxDocumentBytes};
  World& world = GetWorld();
  // A raw pointer is enough because flights_ keeps the Flight until its thread is joined. With a
  // shared pointer the worker could hold the last reference and destroy its own thread object.
  Flight* f = flight.get();
  flight->thread = std::thread([this, f, &world, address, limits, source]() mutable {
    // A peer that closes while a request is written raises SIGPIPE on the writing thread,
    // which would end the process: here it stays blocked and the write fails instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const detail::HttpAnswer answer = detail::HttpGet(address, limits, f->cancel);
    Result r;
    if (!answer.error.empty()) {
      r.detail = fmt::format("{}: {}", address, answer.error);
    } else if (answer.status == 429) {
      r.outcome = FetchOutcome::Throttled;
      // Kept as text, empty if the header was absent; Finish turns it into a duration with the
      // client's clock.
      r.retryAfter = answer.retryAfter;
      r.detail = fmt::format("{}: HTTP 429 (Retry-After \"{}\")", address, answer.retryAfter);
    } else if (answer.status != 200) {
      r.detail = fmt::format("{}: HTTP {}", address, answer.status);
    } else {
      std::string error;
      // Parsing on the worker spares the main thread the work for a large document.
      r.values = ParseConfigDocument(answer.body, error);
      r.outcome = r.values ? FetchOutcome::Success : FetchOutcome::Invalid;
      r.detail = r.values ? address : fmt::format("{}: {}", address, error);
    }
    // From here on the Flight may be joined and dropped, so the posted function must not use it.
    f->done = true;
    if (f->cancel.Canceled()) return;  // the client is going away
    world.Post([this, r = std::move(r), source]() mutable {
      --inFlight_;
      Finish(std::move(r), source);
    });
  });
  flights_.push_back(std::move(flight));
}

void RemoteConfig::JoinFinishedFlights() {
  std::erase_if(flights_, [](const std::shared_ptr<Flight>& f) {
    if (!f->done) return false;
    // The thread may still be posting its answer, so this can wait briefly; erasing the Flight
    // unjoined would end the process.
    if (f->thread.joinable()) f->thread.join();
    return true;
  });
}

void RemoteConfig::Finish(Result r, TaskSource<void> source) {
  const OutcomeRow& row = RowOf(r.outcome);
  info_.lastFetchStatus = row.status;
  // Success and pending give no reason, so that of an earlier failure stays readable.
  if (row.reason) info_.lastFetchFailureReason = *row.reason;
  const DateTime now = Now();
  // A cached result must skip this: its empty values would wipe a document still waiting for
  // ActivateAsync, and a new fetch time would extend the cache without a fetch.
  if (r.outcome == FetchOutcome::Success && !r.cached) {
    info_.fetchTime = now;
    everFetched_ = true;
    fetched_ = std::move(r.values);
  } else if (r.outcome == FetchOutcome::Throttled) {
    if (r.retryAfter) {
      const auto fallback = std::chrono::seconds(static_cast<long long>(settings_.throttleWithoutRetryAfterSeconds));
      // A header of "120" received at 10:00:00 throttles until 10:02:00. One that cannot be read
      // gives the configured time, cut to whole seconds. A scripted result has no header and keeps
      // its own throttledFor.
      r.throttledFor = detail::ParseRetryAfter(*r.retryAfter, now).value_or(fallback);
    }
    info_.throttledEndTime = now + r.throttledFor;
  }
  ServiceCore& core = GetWorld().GetSystem<ServiceCore>();
  if (r.outcome == FetchOutcome::Invalid) {
    // The log level decides just whether a message is written; the task fails either way.
    if (core.Logs(ServiceLogLevel::Error)) Log::Error("Remote config: the fetched document is not a JSON object of texts, numbers and booleans: " + r.detail);
  } else if (r.outcome != FetchOutcome::Success) {
    if (core.Logs(ServiceLogLevel::Warning)) Log::Warning("Remote config: the fetch did not succeed: " + r.detail);
  }
  // Settled last, so whoever awaits the task finds the fetch information and the new document in
  // place.
  switch (row.task) {
    case TaskStatus::Completed: source.SetResult(); break;
    case TaskStatus::Canceled: source.SetCanceled(); break;
    default: source.SetError(r.detail); break;
  }
}

Task<bool> RemoteConfig::ActivateAsync() {
  TaskSource<bool> source(GetWorld());
  // True means that a document was waiting, even if its values equal the active ones. It is read
  // before the move below empties fetched_.
  const bool changed = fetched_.has_value();
  if (fetched_) {
    // Replaces all active values, so a key the new document lacks falls back to its default.
    active_ = std::move(*fetched_);
    fetched_.reset();
  }
  source.SetResult(changed);
  return source.GetTask();
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
  // Presence decides, not content: an empty remote text still hides a default.
  if (auto it = active_.find(key); it != active_.end()) return ConfigValue(std::string(key), it->second, ValueSource::Remote);
  if (auto it = defaults_.find(key); it != defaults_.end()) return ConfigValue(std::string(key), it->second, ValueSource::Default);
  return ConfigValue(std::string(key), {}, ValueSource::Static);
}

std::vector<std::string> RemoteConfig::Keys() const {
  std::vector<std::string> keys;
  // Lists the active keys in the map's sorted order; keys that have just a default are left out.
  for (const auto& [k, v] : active_) keys.push_back(k);
  return keys;
}

}  // namespace engine::services
