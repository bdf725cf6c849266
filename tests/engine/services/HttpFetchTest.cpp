/*
 * Fetches remote configuration over loopback sockets and checks how each answer shows in the task,
 * the fetch information and the log. Proper HTTP answers come from the routes of one server,
 * broken ones from raw servers that send fixed bytes. Tests step the world until a fetch ends,
 * since the answer arrives from outside the frame loop. The world's clock stands at kNow, so
 * throttle ends can be compared to the second.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/services/remote_config/HttpFetch_internal.h"
#include "engine/services/remote_config/RemoteConfig.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace {

using namespace std::chrono_literals;
using engine::services::FetchFailureReason;
using engine::services::LastFetchStatus;
using engine::services::RemoteConfig;
using engine::services::RemoteConfigDriver;
using testing_support::LoopbackServer;
using testing_support::RawServer;
using testing_support::StepUntilDone;
using testing_support::TestWorld;

// 09:00:00 on 1 November 2026. The expected throttle ends count from here: a delay of 120 s gives
// 09:02:00.
const engine::services::DateTime kNow = std::chrono::sys_days{std::chrono::year{2026} / 11 / 1} + 9h;

// Holds a slow handler back until the test is done with it, so nothing waits out a sleep.
class Gate {
 public:
  void Wait() {
    std::unique_lock lock(mutex_);
    // The predicate makes a Wait() after Open() return at once. The 60 s cap frees the handler's
    // thread even if a test never opens the gate.
    cv_.wait_for(lock, 60s, [this] { return open_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    // Nothing sets this back, so one Open() also lets later requests through.
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// A loopback server with one route per way of answering.
struct Server {
  // Declared before the server, so it is destroyed after it: a handler that is still running can
  // use the gate.
  Gate gate;
  LoopbackServer http{[this](httplib::Server& s) {
    s.Get("/ok", [](const httplib::Request&, httplib::Response& r) { r.set_content(R"({"InterHigh": "remote", "n": 2.5})", "application/json"); });
    s.Get("/busy", [](const httplib::Request&, httplib::Response& r) {
      r.status = 429;
      r.set_header("Retry-After", "120");
    });
    s.Get("/busy-until", [](const httplib::Request&, httplib::Response& r) {
      r.status = 429;
      // An absolute time, five minutes after kNow, where /busy gives a delay instead.
      r.set_header("Retry-After", "Sun, 01 Nov 2026 09:05:00 GMT");
    });
    s.Get("/busy-no-header", [](const httplib::Request&, httplib::Response& r) { r.status = 429; });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    s.Get("/malformed", [](const httplib::Request&, httplib::Response& r) { r.set_content(R"({"InterHigh": )", "application/json"); });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      gate.Wait();
      r.set_content("{}", "application/json");
    });
  }};
  // Runs before the members are destroyed, so a handler held in Wait() is let go before the server
  // shuts down instead of sitting out its 60 s.
  ~Server() { gate.Open(); }
};

struct Fetcher {
  // Must stay the first member, because the two below are initialised from this world.
  TestWorld w;
  RemoteConfig& config = w->GetSystem<RemoteConfig>();
  RemoteConfigDriver driver{*w};
  Fetcher() {
    driver.SetClock([] { return kNow; });
    // The second value is the read time-out. At 0.3 s the /slow case fails quickly, while its
    // handler is still held at the gate.
    driver.SetTimeouts(2.0, 0.3);
  }
  engine::services::Task<void> Fetch(const std::string& address) {
    driver.SetSource(address);
    auto task = config.FetchAsync(0ms);
    EXPECT_TRUE(StepUntilDone(*w, [&] { return task.IsCompleted(); })) << address;
    return task;
  }
};

TEST(HttpFetch, AnswersOfALoopbackServerMapToTheFetchInformation) {
  Server server;
  RawServer garbage("this is not HTTP\r\n\r\n");
  // Announces 500 bytes of body but sends 18, so the end of the connection cannot pass for the end
  // of the document.
  RawServer cutOff("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"InterHigh\": \"rem");
  RawServer silent("");
  struct Case {
    const char* name;
    std::string address;
    LastFetchStatus status;
    FetchFailureReason reason;
    // Null where no throttling is expected; the end time is then not compared.
    const char* throttledUntil;
  };
  const Case cases[] = {
      {"valid document", server.http.Url("/ok"), LastFetchStatus::Success, FetchFailureReason::Error, nullptr},
      {"429 with delay seconds", server.http.Url("/busy"), LastFetchStatus::Failure, FetchFailureReason::Throttled, "2026-11-01 09:02:00"},
      {"429 with a date", server.http.Url("/busy-until"), LastFetchStatus::Failure, FetchFailureReason::Throttled, "2026-11-01 09:05:00"},
      {"429 without Retry-After", server.http.Url("/busy-no-header"), LastFetchStatus::Failure, FetchFailureReason::Throttled,
       "2026-11-01 09:01:00"},
      {"server error", server.http.Url("/broken"), LastFetchStatus::Failure, FetchFailureReason::Error, nullptr},
      {"not found", server.http.Url("/nothing"), LastFetchStatus::Failure, FetchFailureReason::Error, nullptr},
      {"malformed document", server.http.Url("/malformed"), LastFetchStatus::Failure, FetchFailureReason::Invalid, nullptr},
      {"slow server past the read time-out", server.http.Url("/slow"), LastFetchStatus::Failure, FetchFailureReason::Error, nullptr},
      {"garbage instead of HTTP", garbage.Url("/"), LastFetchStatus::Failure, FetchFailureReason::Error, nullptr},
      {"closed mid-answer", cutOff.Url("/"), LastFetchStatus::Failure, FetchFailureReason::Error, nullptr},
      {"closed without a word", silent.Url("/"), LastFetchStatus::Failure, FetchFailureReason::Error, nullptr},
      {"nobody listening", "http://127.0.0.1:1/config.json", LastFetchStatus::Failure, FetchFailureReason::Error, nullptr},
      {"unsupported address", "ftp://127.0.0.1/config.json", LastFetchStatus::Failure, FetchFailureReason::Error, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, so no status or throttle end is left over from the case before.
    Fetcher f;
    // Created after the world, so lines logged while it was being set up cannot satisfy the check
    // for a logged reason.
    engine::LogCapture log;
    const auto task = f.Fetch(c.address);
    EXPECT_EQ(task.IsCompletedSuccessfully(), c.status == LastFetchStatus::Success);
    EXPECT_EQ(f.config.Info().lastFetchStatus, c.status);
    // A success has no failure reason to compare; the Error in the "valid document" row only fills
    // the field.
    if (c.status == LastFetchStatus::Failure) {
      EXPECT_EQ(f.config.Info().lastFetchFailureReason, c.reason);
      EXPECT_FALSE(log.Entries().empty()) << "the service says why";
    }
    if (c.throttledUntil) {
      EXPECT_EQ(engine::services::ToString(f.config.Info().throttledEndTime), c.throttledUntil);
    }
    EXPECT_EQ(f.driver.InFlight(), 0);
  }
}

TEST(HttpFetch, FetchedValuesActivateAndASecondFetchInFlightIsPending) {
  Server server;
  Fetcher f;
  f.driver.SetSource(server.http.Url("/slow"));
  auto first = f.config.FetchAsync(0ms);
  // The first request is still held at the gate, so this one is turned away: its task is canceled
  // and the information reads Pending.
  auto second = f.config.FetchAsync(0ms);
  ASSERT_TRUE(StepUntilDone(*f.w, [&] { return second.IsCompleted(); }));
  EXPECT_TRUE(second.IsCanceled());
  EXPECT_EQ(f.config.Info().lastFetchStatus, LastFetchStatus::Pending);
  server.gate.Open();
  // Only the end is required, not a success: the read time-out is still 0.3 s, so the first fetch
  // may have timed out before the gate opened.
  ASSERT_TRUE(StepUntilDone(*f.w, [&] { return first.IsCompleted(); }));
  f.driver.SetTimeouts(2.0, 5.0);
  ASSERT_TRUE(f.Fetch(server.http.Url("/ok")).IsCompletedSuccessfully());
  // The values are read below with no step in between, so activation has to take effect inside the
  // call.
  f.config.ActivateAsync();
  EXPECT_EQ(f.config.GetValue("InterHigh").StringValue(), "remote");
  EXPECT_EQ(f.config.GetValue("n").DoubleValue(), 2.5);
}

TEST(HttpFetch, AWorldGoingAwayEndsAFetchInFlight) {
  Server server;
  const auto start = std::chrono::steady_clock::now();
  {
    // The inner scope destroys the world while the server lives on with its gate closed, so no
    // answer from the server can be what ends the fetch.
    Fetcher f;
    f.driver.SetTimeouts(2.0, 30.0);
    f.driver.SetSource(server.http.Url("/slow"));
    f.config.FetchAsync(0ms);
    f.w.Step();
    EXPECT_EQ(f.driver.InFlight(), 1);
  }
  // Not a timing assertion on the fetch: only that destruction did not wait out the 30 s
  // read time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

// The client library is loaded at the first GET; one that cannot be loaded fails every GET
// with the reason instead (in a process of its own, where no GET has loaded it yet).
TEST(HttpFetch, AClientLibraryThatCannotBeLoadedFailsTheGetWithTheReason) {
  // This style starts the test binary anew for the child. The fast style only forks, and the child
  // would inherit a client library that an earlier test had loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit code 0 stands for "not answered", and the reason goes to stderr because that is where the
  // death test looks for the expected text.
  EXPECT_EXIT(
      {
        setenv("QUILLMERE_HTTP_CLIENT", "/nonexistent/libquillmere_http.so", 1);
        engine::services::detail::HttpCancel cancel;
        const auto answer = engine::services::detail::HttpGet("http://127.0.0.1:9/config.json", {}, cancel);
        std::fprintf(stderr, "%s\n", answer.error.c_str());
        std::exit(answer.answered ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "the http client '/nonexistent/libquillmere_http.so' cannot be loaded");
}

TEST(HttpFetch, RetryAfterReadsDelaySecondsAndHttpDates) {
  using engine::services::detail::ParseRetryAfter;
  // A date becomes its distance from kNow: 09:00:30 gives 30 s, and a date in the past gives 0 s
  // rather than a negative delay. Unreadable text gives nullopt, which keeps it apart from a real
  // delay of 0.
  const std::pair<const char*, std::optional<std::chrono::seconds>> cases[] = {
      {"120", 120s},
      {" 5 ", 5s},
      {"0", 0s},
      {"Sun, 01 Nov 2026 09:00:30 GMT", 30s},
      {"Sat, 31 Oct 2026 09:00:00 GMT", 0s},
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"soon", std::nullopt},
      {"Sun, 01 Nov 2026 09:00:30 UTC", std::nullopt},
      {"Sun, 01 Foo 2026 09:00:30 GMT", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseRetryAfter(text, kNow), expected) << '"' << text << '"';
}

}  // namespace
