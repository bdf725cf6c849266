// The http client of the remote configuration (cpp-httplib, with TLS): a library of its own,
// loaded by HttpGet on the first GET (see HttpFetch_internal.h), so that a run that never
// fetches over http loads neither it nor the TLS and compression libraries at start-up.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>

#include <fmt/format.h>
#include <httplib.h>

#include "engine/services/remote_config/HttpFetch_internal.h"

namespace engine::services::detail {
namespace {

template <class F>
void WithDuration(double seconds, F&& set) {
  const auto micros = static_cast<long long>(seconds * 1e6);
  set(static_cast<time_t>(micros / 1000000), static_cast<time_t>(micros % 1000000));
}

// "http://host:port/path?query" into "http://host:port" and "/path?query".
bool SplitAddress(const std::string& address, std::string& origin, std::string& path) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string::npos) return false;
  const std::size_t slash = address.find('/', scheme + 3);
  origin = address.substr(0, slash);
  path = slash == std::string::npos ? "/" : address.substr(slash);
  const std::string host = origin.substr(scheme + 3);
  if (host.empty()) return false;
  for (char c : address)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return host.find('@') == std::string::npos;  // no credentials in the address
}

}  // namespace

extern "C" void quillmere_http_get(const std::string& address, const HttpLimits& limits, HttpCancel& cancel, HttpAnswer& answer) {
  answer = {};
  std::string origin;
  std::string path;
  if (!SplitAddress(address, origin, path)) {
    answer.error = "not a usable address";
    return;
  }
  httplib::Client client(origin);
  if (!client.is_valid()) {
    answer.error = "not a usable address";
    return;
  }
  WithDuration(limits.connectTimeoutSeconds, [&](time_t s, time_t us) { client.set_connection_timeout(s, us); });
  WithDuration(limits.readTimeoutSeconds, [&](time_t s, time_t us) {
    client.set_read_timeout(s, us);
    client.set_write_timeout(s, us);
  });
  client.set_follow_location(false);
  client.set_keep_alive(false);
  // A server that trickles its answer still ends within this deadline.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(limits.connectTimeoutSeconds + 2.0 * limits.readTimeoutSeconds);
  bool tooLarge = false;
  bool late = false;

  cancel.SetStopper([&client] { client.stop(); });
  std::optional<httplib::Result> result;
  if (!cancel.Canceled()) {
    result.emplace(client.Get(
        path,
        [&](const httplib::Response& response) {
          answer.answered = true;
          answer.status = response.status;
          answer.retryAfter = response.get_header_value("Retry-After");
          return response.status == 200;  // the body of other answers is not needed
        },
        [&](const char* data, std::size_t size) {
          if (answer.body.size() + size > limits.maxBodyBytes) return !(tooLarge = true);
          answer.body.append(data, size);
          return true;
        },
        [&](std::uint64_t, std::uint64_t) {
          if (std::chrono::steady_clock::now() > deadline) return !(late = true);
          return !cancel.Canceled();
        }));
  }
  cancel.SetStopper(nullptr);

  if (cancel.Canceled()) {
    answer.error = "canceled";
  } else if (tooLarge) {
    answer.error = fmt::format("the document is larger than {} bytes", limits.maxBodyBytes);
  } else if (late) {
    answer.error = "the answer took too long";
  } else if (answer.answered && answer.status != 200) {
    // A status answer; the caller maps it.
  } else if (!result || !*result) {
    const std::string why = result ? httplib::to_string(result->error()) : "canceled";
    answer.error = answer.answered ? "the answer broke off (" + why + ")" : why;
  }
}

}  // namespace engine::services::detail
