#pragma once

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

// Nothing leaves the app: the backend of tests and the headless runner.
class HeadlessDeviceBackend final : public DeviceBackend {
 public:
  void OpenURL(std::string_view) override {}
  void ShowToast(std::string_view) override {}
};

// A desktop session: an address starts the desktop's opener (xdg-open, by argument vector,
// no shell). Toasts are only logged (by the device).
class DesktopDeviceBackend final : public DeviceBackend {
 public:
  void OpenURL(std::string_view url) override;
  void ShowToast(std::string_view) override {}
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

// Whether a text is an http or https address that is safe to hand to an opener: the
// scheme, then a host, and no control characters.
bool IsWebAddress(std::string_view url);

}  // namespace engine
