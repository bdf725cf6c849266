#include "engine/services/remote_config/HttpFetch_internal.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>

#include <dlfcn.h>
#include <fmt/format.h>

namespace engine::services::detail {
namespace {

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

#ifndef QUILLMERE_HTTP_CLIENT
#define QUILLMERE_HTTP_CLIENT ""
#endif

namespace {

// The http client (with TLS) is a library of its own, loaded the first time a GET is made:
// a run that never fetches over http (the default configuration is a file) does not load
// and relocate it, nor the TLS and compression libraries it needs, at start-up.
using ClientGet = void (*)(const std::string&, const HttpLimits&, HttpCancel&, HttpAnswer&);

struct LoadedClient {
  ClientGet get = nullptr;
  std::string problem;
};

const LoadedClient& Client() {
  static const LoadedClient client = [] {
    LoadedClient c;
    const char* overridden = std::getenv("QUILLMERE_HTTP_CLIENT");
    const std::string path = overridden && *overridden ? overridden : QUILLMERE_HTTP_CLIENT;
    void* library = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      c.problem = fmt::format("the http client '{}' cannot be loaded: {}", path, why ? why : "no path");
      return c;
    }
    // Never closed: a GET may still be running on a worker thread at exit.
    c.get = reinterpret_cast<ClientGet>(dlsym(library, "quillmere_http_get"));
    if (!c.get) c.problem = fmt::format("the http client '{}' has no quillmere_http_get", path);
    return c;
  }();
  return client;
}

}  // namespace

HttpAnswer HttpGet(const std::string& address, const HttpLimits& limits, HttpCancel& cancel) {
  HttpAnswer answer;
  const LoadedClient& client = Client();
  if (!client.get) {
    answer.error = client.problem;
    return answer;
  }
  client.get(address, limits, cancel, answer);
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
