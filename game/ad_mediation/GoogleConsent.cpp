/*
 * Runs the consent SDK's two steps, the information update and then the form if one is required,
 * and turns either outcome into one optional message. Waking starts the chain with a callback that
 * only logs.
 */
#include "game/ad_mediation/GoogleConsent.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/services/consent/ConsentInformation.h"

using engine::services::consent::ConsentInformation;
using engine::services::consent::FormError;

ENGINE_REGISTER_COMPONENT(GoogleConsent, "GoogleConsent") {}

void GoogleConsent::Awake() {
  GatherConsent([](const std::optional<std::string>& message) { engine::Log::Info(message ? *message : kNoErrorMessage); });
}

void GoogleConsent::GatherConsent(Completion onComplete) {
  engine::services::consent::ConsentRequestParameters request;
  request.consentDebugSettings.debugGeography = engine::services::consent::DebugGeography::EEA;
  request.consentDebugSettings.testDeviceHashedIds = {"Test-device-hashed-id"};

  // The completions run after this component may be gone: they hold the SDK (which lives
  // as long as the world) and the callback, never the component.
  ConsentInformation& consent = ConsentInformation::Of(GetWorld());
  // Shared because the update's callback and the form step both need the one completion, and
  // whichever step ends the chain calls it: a failed update reports at once and skips the form,
  // otherwise the form step reports.
  auto done = std::make_shared<Completion>(std::move(onComplete));
  auto formStep = [done](const std::optional<FormError>& error) {
    if (*done) (*done)(error ? std::optional<std::string>(error->message) : std::nullopt);
  };
  consent.Update(request, [&consent, done, formStep](const std::optional<FormError>& error) {
    if (error) {
      if (*done) (*done)(error->message);
      return;
    }
    consent.LoadAndShowConsentFormIfRequired(formStep);
  });
}

bool GoogleConsent::CanRequestAds() const { return ConsentInformation::Of(GetWorld()).CanRequestAds(); }
