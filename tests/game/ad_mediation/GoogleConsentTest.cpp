// Consent gathering on wake: the debug request, one log entry per gathering, and the
// SDK's can-request-ads answer.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/consent/ConsentSdkDriver.h"
#include "game/ad_mediation/GoogleConsent.h"
#include "support/TestWorld.h"

namespace {

using namespace engine::services::consent;

TEST(GoogleConsent, EachGatheringOnWakeEndsWithOneLogEntry) {
  // The first three optional or boolean inputs script the SDK, the last three fields are what must
  // come out. An empty error means that this step succeeds.
  struct Case {
    const char* name;
    std::optional<FormError> updateError;
    bool formRequired;
    std::optional<FormError> formError;
    std::string logged;
    bool formShown;
    bool canRequestAds;
  };
  // The first row requires a form and still expects none, because a failed update ends the
  // gathering before the form step. Both error rows end without permission to request ads.
  const std::vector<Case> cases = {
      {"update error", FormError{1, "Consent update failed: offline"}, true, std::nullopt, "Consent update failed: offline", false, false},
      {"no form required", std::nullopt, false, std::nullopt, GoogleConsent::kNoErrorMessage, false, true},
      {"form answered", std::nullopt, true, std::nullopt, GoogleConsent::kNoErrorMessage, true, true},
      {"form error", std::nullopt, true, FormError{2, "The form could not load"}, "The form could not load", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld w;
    auto& sdk = ConsentSdkDriver::Of(*w);
    // The SDK must be scripted before the component is added, since adding it wakes it and starts
    // the gathering.
    sdk.SetUpdateError(c.updateError);
    sdk.SetFormRequired(c.formRequired);
    sdk.SetFormError(c.formError);
    engine::LogCapture log;
    auto& consent = w->CreateObject("GoogleConsent").AddComponent<GoogleConsent>();
    EXPECT_TRUE(log.Lines().empty()) << "the outcome arrives in a later frame";
    w.StepSeconds(2);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{c.logged});
    bool shown = false;
    // Looks through all records, because the form may be followed by other outcomes.
    for (const auto& r : sdk.Records()) shown |= r.outcome == ConsentOutcome::FormShown;
    EXPECT_EQ(shown, c.formShown);
    EXPECT_EQ(consent.CanRequestAds(), c.canRequestAds);

    ASSERT_TRUE(sdk.LastRequest());
    EXPECT_EQ(sdk.LastRequest()->consentDebugSettings.debugGeography, DebugGeography::EEA);
    EXPECT_EQ(sdk.LastRequest()->consentDebugSettings.testDeviceHashedIds, std::vector<std::string>{"Test-device-hashed-id"});
    EXPECT_FALSE(sdk.LastRequest()->tagForUnderAgeOfConsent);
    // Waking asks for one update, whatever the outcome; failures are not retried within these two
    // seconds.
    EXPECT_EQ(sdk.UpdateCalls(), 1);
  }
}

TEST(GoogleConsent, AGatheringOutlivesItsComponentAndToleratesNoCallback) {
  testing_support::TestWorld w;
  auto& sdk = ConsentSdkDriver::Of(*w);
  sdk.SetFormRequired(true);
  // Leaves the form of the first gathering open, so that the two started below overlap with it.
  sdk.SetUserAnswer(ConsentAnswer::Wait);
  engine::LogCapture log;
  auto& object = w->CreateObject("GoogleConsent");
  auto& consent = object.AddComponent<GoogleConsent>();
  std::vector<std::optional<std::string>> heard;
  consent.GatherConsent([&](const std::optional<std::string>& m) { heard.push_back(m); });
  // With no callback the outcome has nowhere to go and must simply be dropped.
  consent.GatherConsent(nullptr);
  w.Step(3);
  // The component goes while its form is still open. The answer below must then finish the
  // gathering without touching the destroyed object.
  w->Destroy(object);
  w.Step();
  EXPECT_TRUE(sdk.Answer(ConsentAnswer::Decline));
  w.Step(3);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{GoogleConsent::kNoErrorMessage}) << "the wake's gathering";
  // The other two gatherings found the form already showing.
  EXPECT_EQ(heard, std::vector<std::optional<std::string>>{std::string("A consent form is already showing")});
}

}  // namespace
