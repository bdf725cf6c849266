#include "engine/services/remote_config/HttpFetch_internal.h"

#include <array>
#include <charconv>
#include <ctime>

#include <fmt/format.h>
#include <httplib.h>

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

int MonthOf(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (kMonths[i] == name) return static_cast<int>(i);
  return -1;
}

bool ReadInt(std::string_view text, int& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

void HttpCancel::Cancel() {
  std::lock_guard lock(mutex_);
  canceled_ = true;
  if (stop_) stop_();
}

void HttpCancel::SetStopper(std::function<void()> stop) {
  std::lock_guard lock(mutex_);
  stop_ = std::move(stop);
}

HttpAnswer HttpGet(const std::string& address, const HttpLimits& limits, HttpCancel& cancel) {
  HttpAnswer answer;
  std::string origin;
  std::string path;
  if (!SplitAddress(address, origin, path)) {
    answer.error = "not a usable address";
    return answer;
  }
  httplib::Client client(origin);
  if (!client.is_valid()) {
    answer.error = "not a usable address";
    return answer;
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
  return answer;
}

std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value, std::chrono::system_clock::time_point now) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  int seconds = 0;
  if (ReadInt(value, seconds)) {
    if (seconds < 0) return std::nullopt;
    return std::chrono::seconds(seconds);
  }
  // IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT".
  if (value.size() != 29 || value.substr(3, 2) != ", " || value.substr(25) != " GMT") return std::nullopt;
  std::tm tm{};
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  const int month = MonthOf(value.substr(8, 3));
  if (month < 0 || !ReadInt(value.substr(5, 2), day) || !ReadInt(value.substr(12, 4), year) ||
      !ReadInt(value.substr(17, 2), hour) || !ReadInt(value.substr(20, 2), minute) || !ReadInt(value.substr(23, 2), second) ||
      value[7] != ' ' || value[11] != ' ' || value[16] != ' ' || value[19] != ':' || value[22] != ':')
    return std::nullopt;
  tm.tm_year = year - 1900;
  tm.tm_mon = month;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  const std::time_t at = timegm(&tm);
  const auto until = std::chrono::system_clock::from_time_t(at);
  if (until <= now) return std::chrono::seconds(0);
  return std::chrono::duration_cast<std::chrono::seconds>(until - now);
}

}  // namespace engine::services::detail
