#include "engine/device/Device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/World.h"

extern char** environ;

#ifndef QUILLMERE_VERSION
#define QUILLMERE_VERSION "0.0.0"
#endif

namespace engine {

Device::Device(World& world) : System(world), backend_(std::make_unique<HeadlessDeviceBackend>()) {}

void Device::SetBackend(std::unique_ptr<DeviceBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<HeadlessDeviceBackend>();
}

Device& Device::Get() { return World::Current().GetSystem<Device>(); }

std::string_view Device::AppVersion() { return QUILLMERE_VERSION; }

bool IsWebAddress(std::string_view url) {
  std::string lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t rest = 0;
  if (lower.starts_with("https://")) {
    rest = 8;
  } else if (lower.starts_with("http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() <= rest || url[rest] == '/') return false;
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f || c == ' '; });
}

void Device::OpenURL(std::string_view url) {
  openedUrls_.emplace_back(url);
  // Refused the same way whatever the backend, so tests see what a player's device does.
  if (!IsWebAddress(url)) {
    Log::Warning("Refused to open '" + std::string(url) + "': only http and https addresses are opened");
    return;
  }
  backend_->OpenURL(url);
}

void DesktopDeviceBackend::OpenURL(std::string_view url) {
  std::string arg(url);
  char opener[] = "xdg-open";
  char* argv[] = {opener, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("Could not start the browser for '" + arg + "'");
    return;
  }
  // The opener returns at once after handing the address over; reap it.
  int status = 0;
  waitpid(pid, &status, 0);
}

void Device::ShowToast(std::string_view text) {
  toasts_.emplace_back(text);
  Log::Info("Toast: " + std::string(text));
  backend_->ShowToast(text);
}

}  // namespace engine
