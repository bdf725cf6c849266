/*
 * Records each request to open an address or show a toast, then passes it to a replaceable
 * backend. An address reaches the backend only after IsWebAddress accepts it; the desktop backend
 * runs the same check again before it starts the opener as a child process. The predicates in the
 * unnamed namespace each judge one part of an address, and IsWebAddress cuts the text up for them.
 */
#include "engine/device/Device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"

extern char** environ;

#ifndef QUILLMERE_VERSION
#define QUILLMERE_VERSION "0.0.0"
#endif

namespace engine {

Device::Device(World& world) : System(world), backend_(std::make_unique<HeadlessDeviceBackend>()) {}

void Device::SetBackend(std::unique_ptr<DeviceBackend> backend) {
  // A null argument selects the headless backend, so backend_ is never null and the calls through
  // it need no test.
  backend_ = backend ? std::move(backend) : std::make_unique<HeadlessDeviceBackend>();
}

Device& Device::Get() { return World::Current().GetSystem<Device>(); }

std::string_view Device::AppVersion() { return QUILLMERE_VERSION; }

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A character an address may hold after its host, other than '%': unreserved,
// sub-delimiters, and the delimiters of paths, queries and fragments.
bool IsAddressCharacter(char c) {
  if (IsAsciiLetter(c) || IsDigit(c)) return true;
  return std::string_view("-._~!$&'()*+,;=:@/?#").find(c) != std::string_view::npos;
}

bool IsHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // The size test comes first, so the substr below cannot underflow on a lone "[". The shortest
    // host that passes is "[::]".
    if (host.size() < 4 || host.back() != ']') return false;
    const std::string_view inside = host.substr(1, host.size() - 2);
    return std::all_of(inside.begin(), inside.end(), [](char c) { return IsHexDigit(c) || c == ':' || c == '.'; }) &&
           inside.find(':') != std::string_view::npos;
  }
  if (host.front() == '.' || host.front() == '-') return false;
  return std::all_of(host.begin(), host.end(), [](char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '.' || c == '-'; });
}

bool IsPort(std::string_view port) {
  // At most five digits keeps the value at 99999 or less, so the sum below cannot overflow an int.
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), IsDigit)) return false;
  int value = 0;
  for (char c : port) value = value * 10 + (c - '0');
  return value >= 1 && value <= 65535;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  if (url.size() > kMaxWebAddressLength) return false;
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    // Only the address is lowered, so a prefix must be given in lower case.
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  std::size_t rest = 0;
  if (startsWithNoCase("https://")) {
    rest = 8;
  } else if (startsWithNoCase("http://")) {
    rest = 7;
  } else {
    return false;
  }
  const std::string_view tail = url.substr(rest);
  // Without a path, query or fragment the search gives npos; min turns that into the tail's
  // length, which leaves `after` empty.
  const std::size_t authorityEnd = std::min(tail.find_first_of("/?#"), tail.size());
  const std::string_view authority = tail.substr(0, authorityEnd);
  // The port follows the last ':' outside an IPv6 literal's brackets.
  const std::size_t bracket = authority.rfind(']');
  const std::size_t colon = authority.rfind(':');
  // In "[::1]:80" the last colon (5) lies after the bracket (4), so a port follows; in "[::1]" it
  // lies at 2, inside the literal.
  const bool hasPort = colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket);
  if (!IsHost(hasPort ? authority.substr(0, colon) : authority)) return false;
  if (hasPort && !IsPort(authority.substr(colon + 1))) return false;
  const std::string_view after = tail.substr(authorityEnd);
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == '%') {
      // "/%41" passes, while "/%4" ends before its second digit and is refused.
      if (i + 2 >= after.size()) return false;
      if (!IsHexDigit(after[i + 1]) || !IsHexDigit(after[i + 2])) return false;
      i += 2;
      continue;
    }
    if (!IsAddressCharacter(after[i])) return false;
  }
  return true;
}

void Device::OpenURL(std::string_view url) {
  // Recorded before the check, so OpenedUrls() lists refused addresses too.
  openedUrls_.emplace_back(url);
  // Refused the same way whatever the backend, so tests see what a player's device does.
  if (!IsWebAddress(url)) {
    Log::Warning("Refused to open '" + std::string(url) + "': only http and https addresses are opened");
    return;
  }
  backend_->OpenURL(url);
}

void DesktopDeviceBackend::OpenURL(std::string_view url) {
  // Checked here too: this backend starts a program with the address as its argument.
  if (!IsWebAddress(url)) return;
  // The argument vector needs writable, null-terminated strings, which a string_view does not
  // promise, hence the copies.
  std::string arg(url);
  std::string opener = opener_;
  char* argv[] = {opener.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // The result is an error number, and a nonzero one means there is no child to wait for.
  if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("Could not start the browser for '" + arg + "'");
    return;
  }
  // The opener may take its time (or never end); it is reaped on a thread of its own.
  try {
    // The pid is captured by value because this call returns while the thread may still be
    // waiting.
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    Log::Warning("The browser for '" + arg + "' was started, but no thread could be had to wait for it");
  }
}

void Device::ShowToast(std::string_view text) {
  toasts_.emplace_back(text);
  Log::Info("Toast: " + std::string(text));
  backend_->ShowToast(text);
}

}  // namespace engine
