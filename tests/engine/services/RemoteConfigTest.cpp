/*
 * Drives remote configuration from files and scripted outcomes, through fetch and activation to
 * the values a game reads. A fetch only brings values in; they can be read once ActivateAsync()
 * has made them active, and until then the defaults answer. Tasks finish in the frame after the
 * call, so tests step the world before they look at a result. The tests that compare times use a
 * fixed clock.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/services/remote_config/RemoteConfig.h"
#include "support/TestWorld.h"

namespace {

using namespace std::chrono_literals;
using engine::services::FetchFailureReason;
using engine::services::FetchOutcome;
using engine::services::LastFetchStatus;
using engine::services::RemoteConfig;
using engine::services::RemoteConfigDriver;
using engine::services::TaskStatus;
using testing_support::TestWorld;

// A fixed wall clock, so fetch and throttle times are exact.
const engine::services::DateTime kNow = std::chrono::sys_days{std::chrono::year{2026} / 11 / 1} + 9h + 30min;

struct Fixture {
  TestWorld w;
  RemoteConfig& config = w->GetSystem<RemoteConfig>();
  RemoteConfigDriver driver{*w};
  // Set before any fetch, so every fetch and throttle time in a test derives from kNow. Time does
  // not advance between two fetches either.
  Fixture() { driver.SetClock([] { return kNow; }); }

  // Fetches and steps until the task finished (in the next frame; never inside the call).
  engine::services::Task<void> Fetch(std::chrono::milliseconds cache = 0ms) {
    auto task = config.FetchAsync(cache);
    EXPECT_FALSE(task.IsCompleted());
    w.Step();
    EXPECT_TRUE(task.IsCompleted());
    return task;
  }
};

TEST(RemoteConfig, TheEmbeddedDefaultDocumentHoldsEveryKeyOfBothPlatforms) {
  Fixture f;
  EXPECT_EQ(f.driver.Source(), "settings/remote_config.json");
  EXPECT_TRUE(f.Fetch().IsCompletedSuccessfully());
  EXPECT_EQ(f.config.Info().lastFetchStatus, LastFetchStatus::Success);
  // Exact equality works because the clock stands still.
  EXPECT_EQ(f.config.Info().fetchTime, kNow);
  EXPECT_TRUE(f.config.Keys().empty()) << "nothing is active before the activation";
  auto activated = f.config.ActivateAsync();
  f.w.Step();
  EXPECT_TRUE(activated.Result());
  // The exact number of keys in the shipped document: adding or removing a key there means
  // changing it here.
  EXPECT_EQ(f.config.Keys().size(), 37u);
  EXPECT_EQ(f.config.GetValue("isAdsOnIOS").BooleanValue(), true);
  EXPECT_EQ(f.config.GetValue("adPriorityIOS").DoubleValue(), 0.0);
}

TEST(RemoteConfig, ServicesSettingsOutOfRangeAreErrorsAndTheBuiltInValuesStay) {
  struct Case {
    const char* settings;
    const char* error;  // part of the one error line
  };
  // Each row breaks one setting. In the last one 1e400 does not fit a double, so the parser
  // rejects the whole document, and its valid "source" is lost with it.
  const Case cases[] = {
      {R"({"remoteConfig": {"maxDocumentBytes": 1e300}})",
       "\"remoteConfig.maxDocumentBytes\" must be a number above 0 and at most 67108864, not 1e+300; 1048576 is used"},
      {R"({"remoteConfig": {"readTimeoutSeconds": -1}})", "\"remoteConfig.readTimeoutSeconds\" must be a number above 0 and at most 600, not -1; 10 is used"},
      {R"({"remoteConfig": {"connectTimeoutSeconds": "soon"}})", "\"remoteConfig.connectTimeoutSeconds\" must be a number above 0 and at most 600"},
      {R"({"remoteConfig": {"throttleWithoutRetryAfterSeconds": 1e12}})", "\"remoteConfig.throttleWithoutRetryAfterSeconds\" must be a number above 0"},
      {R"({"remoteConfig": {"source": "x.json", "readTimeoutSeconds": 1e400}})", "have no \"remoteConfig\" object ([json.exception.out_of_range.406]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    testing_support::TempDir assets;
    // The files have to exist before the world is built on this directory, because the settings
    // are read while it is set up.
    assets.Write("settings/services.json", c.settings);
    assets.Write("settings/remote_config.json", R"({"a": "1"})");
    // Starts before the world is built, so that an error logged during its construction is caught.
    engine::LogCapture log;
    TestWorld w(assets.Path());
    RemoteConfigDriver driver(*w);
    // Holds for the last row too: "x.json" is not taken from a document that failed to parse.
    EXPECT_EQ(driver.Source(), "settings/remote_config.json");
    // Exactly one line: a bad setting is reported once and causes no further errors.
    ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Lines(engine::LogLevel::Error)[0].find(c.error), std::string::npos) << log.Lines(engine::LogLevel::Error)[0];
    // The built-in limits serve the fetch.
    auto task = w->GetSystem<RemoteConfig>().FetchAsync(0ms);
    w.Step();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
  }
}

TEST(RemoteConfig, FileSourcesMapToTheFetchInformation) {
  struct Case {
    const char* name;
    const char* document;  // nullptr: no file
    TaskStatus task;
    LastFetchStatus status;
    FetchFailureReason reason;
  };
  // A file that cannot be read is an Error, one that cannot be used is Invalid. The nested row is
  // correct JSON, but a value may not be an object.
  const Case cases[] = {
      {"valid", R"({"InterHigh": "x"})", TaskStatus::Completed, LastFetchStatus::Success, FetchFailureReason::Error},
      {"missing file", nullptr, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
      {"malformed", R"({"InterHigh": )", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Invalid},
      {"nested", R"({"InterHigh": {"a": 1}})", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const auto file = f.w.data.Path() / "config.json";
    // A null document leaves the file out, and the source then points at a path that does not
    // exist.
    if (c.document) f.w.data.Write("config.json", c.document);
    f.driver.SetSource(file.string());
    engine::LogCapture log;
    EXPECT_EQ(f.Fetch().Status(), c.task);
    EXPECT_EQ(f.config.Info().lastFetchStatus, c.status);
    if (c.status != LastFetchStatus::Success) {
      EXPECT_EQ(f.config.Info().lastFetchFailureReason, c.reason);
    }
    // Checks both directions: a failed fetch must log something, and a successful one must log
    // nothing.
    EXPECT_EQ(log.Entries().empty(), c.status == LastFetchStatus::Success) << "a failed fetch says why";
  }
}

TEST(RemoteConfig, ScriptedOutcomesFollowTheOutcomeTable) {
  struct Case {
    FetchOutcome outcome;
    TaskStatus task;
    LastFetchStatus status;
    FetchFailureReason reason;
  };
  // Pending differs from the rest: its task is canceled, not faulted, and the failure reason reads
  // Error although no failure is reported.
  const Case cases[] = {
      {FetchOutcome::Error, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
      {FetchOutcome::Invalid, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Invalid},
      {FetchOutcome::Throttled, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled},
      {FetchOutcome::Pending, TaskStatus::Canceled, LastFetchStatus::Pending, FetchFailureReason::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    Fixture f;
    // The 90 s matter for the throttled row alone: 09:30:00 plus 90 s is 09:31:30.
    f.driver.FailNextFetch(c.outcome, 90s);
    EXPECT_EQ(f.Fetch().Status(), c.task);
    EXPECT_EQ(f.config.Info().lastFetchStatus, c.status);
    EXPECT_EQ(f.config.Info().lastFetchFailureReason, c.reason);
    if (c.outcome == FetchOutcome::Throttled) {
      EXPECT_EQ(engine::services::ToString(f.config.Info().throttledEndTime), "2026-11-01 09:31:30");
    }
    EXPECT_EQ(f.config.Info().fetchTime, engine::services::DateTime{}) << "no values arrived";
    // Also holds after Throttled, although the clock still stands before the throttle's end: a
    // scripted throttle does not block the next fetch.
    EXPECT_TRUE(f.Fetch().IsCompletedSuccessfully()) << "only the next fetch fails";
  }
}

TEST(RemoteConfig, ValuesComeFromTheActiveConfigurationThenTheDefaultsThenEmpty) {
  Fixture f;
  f.w.data.Write("config.json", R"({"a": "remote"})");
  f.driver.SetSource((f.w.data.Path() / "config.json").string());
  f.config.SetDefaultsAsync({{"a", "default"}, {"b", "default"}});
  // Read without a step, so defaults have to be in place as soon as the call returns.
  EXPECT_EQ(f.config.GetValue("a").StringValue(), "default");
  f.Fetch();
  auto first = f.config.ActivateAsync();
  // Called before the first activation's task has finished, yet it must already find the fetched
  // values used up.
  auto second = f.config.ActivateAsync();
  f.w.Step();
  EXPECT_TRUE(first.Result());
  EXPECT_FALSE(second.Result()) << "nothing new to activate";
  EXPECT_EQ(f.config.GetValue("a").StringValue(), "remote");
  // The key "a" is in both places and the remote value wins, "b" is only among the defaults, and
  // "c" is in neither, so it gets an empty static value.
  EXPECT_EQ(f.config.GetValue("a").Source(), engine::services::ValueSource::Remote);
  EXPECT_EQ(f.config.GetValue("b").Source(), engine::services::ValueSource::Default);
  EXPECT_EQ(f.config.GetValue("c").Source(), engine::services::ValueSource::Static);
  EXPECT_EQ(f.config.GetValue("c").StringValue(), "");
}

TEST(RemoteConfig, ZeroCacheExpirationAlwaysGoesToTheSource) {
  Fixture f;
  const auto file = f.w.data.Write("config.json", R"({"a": "1"})");
  f.driver.SetSource(file.string());
  f.Fetch();
  f.w.data.Write("config.json", R"({"a": "2"})");
  // The clock has not moved, so the fetched values are 0 s old, well within the hour. The fetch
  // succeeds without reading the new file.
  f.Fetch(1h);
  f.config.ActivateAsync();
  EXPECT_EQ(f.config.GetValue("a").StringValue(), "1") << "within the cache expiration the fetched values stand";
  // The age is still 0 s, so an expiration of 0 has to count as expired even when no time has
  // passed.
  f.Fetch(0ms);
  f.config.ActivateAsync();
  EXPECT_EQ(f.config.GetValue("a").StringValue(), "2");
}

TEST(RemoteConfig, AnHttpSourceWithoutReachabilityFailsWithoutARequest) {
  Fixture f;
  f.driver.SetSource("http://127.0.0.1:9/config.json");
  f.w->GetSystem<engine::Device>().SetReachability(engine::NetworkReachability::NotReachable);
  // Fetch() also checks that the task ends within one frame.
  EXPECT_TRUE(f.Fetch().IsFaulted());
  EXPECT_EQ(f.config.Info().lastFetchFailureReason, FetchFailureReason::Error);
  EXPECT_EQ(f.driver.InFlight(), 0);
}

}  // namespace
