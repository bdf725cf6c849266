#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

// Brings the user's consent information up to date when its object wakes and shows the
// consent form if the consent SDK says one is required. The outcome only goes to the log:
// ad mediation neither waits for it nor reads it.
class GoogleConsent : public engine::Component {
 public:
  // Receives the error message of the step that failed, or none.
  using Completion = std::function<void(const std::optional<std::string>& message)>;

  // What the log shows for a gathering that ended without an error.
  static constexpr const char* kNoErrorMessage = "Consent gathered without error";

  // Gathers once, logging the outcome: the error's message, or kNoErrorMessage.
  void Awake() override;

  // Updates the consent information with the debug request (geography EEA, the test
  // device "Test-device-hashed-id"); on success loads and shows the form if required.
  // `onComplete` (may be empty) runs once, in a later frame.
  void GatherConsent(Completion onComplete);

  // The consent SDK's answer whether ads may be requested.
  bool CanRequestAds() const;
};
