#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

enum class RuntimePlatform { Android, IPhonePlayer, WindowsEditor, Desktop };

// The phone's device services as the game sees them. The driver sets reachability and
// the platform; opened addresses are recorded for tests.
class Device final : public System {
 public:
  explicit Device(World& world);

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

  // Asks the system to open an address in the browser. Every request is recorded. Anything
  // but an http or https address is refused with a warning line; in an interactive run the
  // others start the desktop's opener (argument vector, no shell).
  void OpenURL(std::string_view url);
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
  void SetInteractive(bool interactive) { interactive_ = interactive; }

  // A short message over the app (Android's toast); recorded and logged.
  void ShowToast(std::string_view text);
  const std::vector<std::string>& Toasts() const { return toasts_; }

 private:
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  RuntimePlatform platform_ = RuntimePlatform::Android;
  bool interactive_ = false;
  std::vector<std::string> openedUrls_;
  std::vector<std::string> toasts_;
};

// Whether a text is an http or https address that is safe to hand to an opener: the
// scheme, then a host, and no control characters.
bool IsWebAddress(std::string_view url);

}  // namespace engine
