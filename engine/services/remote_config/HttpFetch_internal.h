#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine::services::detail {

// One GET of a configuration document, run on a worker thread.
struct HttpLimits {
  double connectTimeoutSeconds = 5.0;
  double readTimeoutSeconds = 10.0;
  std::size_t maxBodyBytes = 1 << 20;
};

struct HttpAnswer {
  bool answered = false;  // the server sent a status line and headers
  int status = 0;
  std::string retryAfter;  // the Retry-After header, if any
  std::string body;        // of a 200 answer
  std::string error;       // why there is no usable answer (empty when there is one)
};

// Lets another thread end a GET that is under way (the socket is shut down; the GET
// returns with an error at once).
class HttpCancel {
 public:
  void Cancel() {
    std::lock_guard lock(mutex_);
    canceled_ = true;
    if (stop_) stop_();
  }
  bool Canceled() const { return canceled_; }
  // The GET registers how to stop its connection while it runs.
  void SetStopper(std::function<void()> stop) {
    std::lock_guard lock(mutex_);
    stop_ = std::move(stop);
  }

 private:
  std::mutex mutex_;
  std::atomic<bool> canceled_{false};
  std::function<void()> stop_;
};

// Blocks the calling thread until the answer, a failure, a time-out or a cancel. The first
// GET loads the http client library (engine/http_client; QUILLMERE_HTTP_CLIENT names
// another); when it cannot be loaded every GET fails with the reason.
HttpAnswer HttpGet(const std::string& address, const HttpLimits& limits, HttpCancel& cancel);

// A Retry-After value: delay seconds ("120") or an HTTP date ("Wed, 21 Oct 2015 07:28:00
// GMT"), as seconds from `now` (never negative); nullopt when it is neither.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value, std::chrono::system_clock::time_point now);

}  // namespace engine::services::detail
