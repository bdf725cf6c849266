#pragma once

// The user-consent SDK as the game sees it: bring the user's consent information up to
// date with a request, load and show the consent form when the SDK says one is required,
// and ask whether ads may be requested.
//
//   auto& consent = engine::services::consent::ConsentInformation::Of(GetWorld());
//   consent.Update(request, [&consent](const std::optional<FormError>& error) {
//     if (!error) consent.LoadAndShowConsentFormIfRequired([](const std::optional<FormError>& e) { ... });
//   });
//
// Completions arrive on the main thread, through the main-thread queue in a later frame,
// never inside the call that asked.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace engine::services::consent {

enum class DebugGeography { Disabled, EEA, NotEEA };

// Settings that only take effect on test devices.
struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  // Unset: the SDK's default.
  std::optional<bool> tagForUnderAgeOfConsent;
  ConsentDebugSettings consentDebugSettings;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// Called once, with the error of the step or none.
using ConsentCompletion = std::function<void(const std::optional<FormError>&)>;

class ConsentInformation {
 public:
  // The SDK of `world` (one per world, living as long as it).
  static ConsentInformation& Of(World& world);

  virtual ~ConsentInformation() = default;

  virtual void Update(const ConsentRequestParameters& request, ConsentCompletion onComplete) = 0;
  // Completes at once (in a later frame) without a form unless the last update found a
  // form required; otherwise after the user has answered the form, or with the error of
  // loading or showing it.
  virtual void LoadAndShowConsentFormIfRequired(ConsentCompletion onComplete) = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  // True once the consent is obtained or found not required.
  virtual bool CanRequestAds() const = 0;
};

}  // namespace engine::services::consent
