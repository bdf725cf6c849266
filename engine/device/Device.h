#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

enum class RuntimePlatform { Android, IPhonePlayer, WindowsEditor, Desktop };

// What the device does outside the app: the platform's half of the device services. A
// backend is told of a request after the device has recorded (and checked) it.
class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  // Open an address in the system's browser; only http and https addresses come here.
  virtual void OpenURL(std::string_view url) = 0;
  // Show a short message over the app.
  virtual void ShowToast(std::string_view text) = 0;
};

// Whether a text is an http or https address that is safe to hand to an opener. The one
// rule of every backend (the device checks it before a backend hears of a request, and a
// backend that starts something checks it again): at most kMaxWebAddressLength bytes; the
// scheme http or https (any case) and "://"; a host of letters, digits, dots and hyphens
// (not starting with a dot or a hyphen) or a bracketed IPv6 literal, with an optional port
// of 1 to 65535; then only the printable ASCII characters an address may hold
// (unreserved, sub-delimiters, ":@/?#" and %-escapes of two hex digits). No user name
// before the host, no spaces, quotes, control characters or bytes beyond ASCII.
inline constexpr std::size_t kMaxWebAddressLength = 2048;
bool IsWebAddress(std::string_view url);

// Nothing leaves the app: the backend of tests and the headless runner.
class HeadlessDeviceBackend final : public DeviceBackend {
 public:
  void OpenURL(std::string_view) override {}
  void ShowToast(std::string_view) override {}
};

// A desktop session: an address starts the desktop's opener (xdg-open by default, found
// on the PATH, by argument vector, no shell). The game never waits for the opener: it is
// started and left running, and a thread of its own reaps it when it ends, so a slow
// opener freezes nothing and leaves no zombie. Toasts are only logged (by the device).
class DesktopDeviceBackend final : public DeviceBackend {
 public:
  explicit DesktopDeviceBackend(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
  void OpenURL(std::string_view url) override;
  void ShowToast(std::string_view) override {}

 private:
  std::string opener_;
};

// The phone's device services as the game sees them. The driver sets reachability and
// the platform; opened addresses and toasts are recorded for tests, then handed to the
// backend (headless by default).
class Device final : public System {
 public:
  explicit Device(World& world);

  // The current world's device.
  static Device& Get();

  NetworkReachability GetReachability() const { return reachability_; }
  void SetReachability(NetworkReachability r) { reachability_ = r; }
  bool IsReachable() const { return reachability_ != NetworkReachability::NotReachable; }

  RuntimePlatform GetPlatform() const { return platform_; }
  void SetPlatform(RuntimePlatform p) { platform_ = p; }
  bool IsMobilePlatform() const { return platform_ == RuntimePlatform::Android || platform_ == RuntimePlatform::IPhonePlayer; }
  bool IsEditor() const { return platform_ == RuntimePlatform::WindowsEditor; }

  // The app's version, from the build.
  static std::string_view AppVersion();

  void SetBackend(std::unique_ptr<DeviceBackend> backend);

  // Asks the system to open an address in the browser. Every request is recorded. Anything
  // but an http or https address is refused with a warning line; the others go to the
  // backend.
  void OpenURL(std::string_view url);
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

  // A short message over the app (Android's toast); recorded and logged.
  void ShowToast(std::string_view text);
  const std::vector<std::string>& Toasts() const { return toasts_; }

 private:
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  RuntimePlatform platform_ = RuntimePlatform::Android;
  std::unique_ptr<DeviceBackend> backend_;
  std::vector<std::string> openedUrls_;
  std::vector<std::string> toasts_;
};

}  // namespace engine
