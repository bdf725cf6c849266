// The consent SDK's stand-in: update outcomes, the form and the user's answer.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/services/consent/ConsentInformation.h"
#include "engine/services/consent/ConsentSdkDriver.h"
#include "support/TestWorld.h"

namespace {

using namespace engine::services::consent;

// Fixture with one world and the two faces of its consent service: sdk is what the app calls,
// driver scripts the outcomes. Both are references obtained from w, so w must stay declared before
// them.
struct ConsentSdkTest : ::testing::Test {
  testing_support::TestWorld w;
  ConsentInformation& sdk = ConsentInformation::Of(*w);
  ConsentSdkDriver& driver = ConsentSdkDriver::Of(*w);
  std::vector<std::string> completions;

  ConsentCompletion Record(const std::string& step) {
    // Completions run in a later frame, so step is captured by copy. The fixture pointer stays
    // valid because the world that runs them is stepped inside the test.
    return [this, step](const std::optional<FormError>& e) { completions.push_back(step + (e ? ": " + e->message : ": ok")); };
  }

  // Update, then the form step once the update succeeded.
  void Gather() {
    sdk.Update(ConsentRequestParameters{}, [this](const std::optional<FormError>& e) {
      completions.push_back(e ? "update: " + e->message : "update: ok");
      // The form is requested from inside the update's completion, and only on success, so a
      // failed update leaves a single entry in the list.
      if (!e) sdk.LoadAndShowConsentFormIfRequired(Record("form"));
    });
  }
};

TEST_F(ConsentSdkTest, AnUpdateErrorCompletesWithItAndChangesNothing) {
  driver.SetUpdateError(FormError{2, "offline"});
  driver.SetFormRequired(true);
  ConsentRequestParameters request;
  request.consentDebugSettings.debugGeography = DebugGeography::EEA;
  request.consentDebugSettings.testDeviceHashedIds = {"id"};
  sdk.Update(request, Record("update"));
  EXPECT_TRUE(completions.empty()) << "never inside the call";
  w.Step(3);
  EXPECT_EQ(completions, std::vector<std::string>{"update: offline"});
  EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(sdk.CanRequestAds());
  // The driver keeps the request even though the update failed, so a test can check what was
  // passed in.
  ASSERT_TRUE(driver.LastRequest());
  EXPECT_EQ(driver.LastRequest()->consentDebugSettings.debugGeography, DebugGeography::EEA);
  EXPECT_EQ(driver.LastRequest()->consentDebugSettings.testDeviceHashedIds, std::vector<std::string>{"id"});
  EXPECT_EQ(driver.Records().size(), 1u);
  EXPECT_EQ(driver.Records()[0].outcome, ConsentOutcome::UpdateFailed);
}

TEST_F(ConsentSdkTest, OutcomesOfTheFormStep) {
  struct Case {
    const char* name;
    bool required;
    std::optional<FormError> formError;
    ConsentAnswer answer;
    std::vector<std::string> completions;
    std::vector<ConsentOutcome> records;
    bool canRequestAds;
  };
  // Declining still allows ad requests, as consenting does. Only the form error leaves them
  // barred, because the question was never settled. Its completion carries the error, while a
  // declined form completes with ok.
  const std::vector<Case> cases = {
      {"no form required", false, std::nullopt, ConsentAnswer::Consent, {"update: ok", "form: ok"}, {ConsentOutcome::FormNotRequired}, true},
      {"consented", true, std::nullopt, ConsentAnswer::Consent, {"update: ok", "form: ok"},
       {ConsentOutcome::FormShown, ConsentOutcome::Consented}, true},
      {"declined", true, std::nullopt, ConsentAnswer::Decline, {"update: ok", "form: ok"},
       {ConsentOutcome::FormShown, ConsentOutcome::Declined}, true},
      {"form error", true, FormError{3, "no form"}, ConsentAnswer::Consent, {"update: ok", "form: no form"},
       {ConsentOutcome::FormFailed}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    completions.clear();
    // Each case gets a world of its own, since consent obtained in one would make the form
    // unnecessary in the next. Record still writes to the fixture's list, which is why that is
    // cleared first.
    testing_support::TestWorld world;
    auto& s = ConsentInformation::Of(*world);
    auto& d = ConsentSdkDriver::Of(*world);
    d.SetFormRequired(c.required);
    d.SetFormError(c.formError);
    d.SetUserAnswer(c.answer);
    s.Update(ConsentRequestParameters{}, [&](const std::optional<FormError>& e) {
      completions.push_back(e ? "update: " + e->message : "update: ok");
      if (!e) s.LoadAndShowConsentFormIfRequired(Record("form"));
    });
    // Covers both stages: the update has to complete before the form step even starts.
    world.Step(5);
    EXPECT_EQ(completions, c.completions);
    std::vector<ConsentOutcome> outcomes;
    for (const auto& r : d.Records()) outcomes.push_back(r.outcome);
    EXPECT_EQ(outcomes, c.records);
    EXPECT_EQ(s.CanRequestAds(), c.canRequestAds);
  }
}

TEST_F(ConsentSdkTest, AFormWaitsForTheUsersAnswerAndIsNotAskedAgainOnceAnswered) {
  driver.SetFormRequired(true);
  driver.SetUserAnswer(ConsentAnswer::Wait);
  Gather();
  // With the answer set to Wait, ten seconds pass without the form completing or ads being
  // allowed.
  w.StepSeconds(10);
  EXPECT_EQ(completions, std::vector<std::string>{"update: ok"});
  EXPECT_TRUE(driver.IsFormShowing());
  EXPECT_FALSE(sdk.CanRequestAds());
  // Answer returns true only while a form is up. It takes the form down at once, so the repeat
  // returns false, but the form's completion waits for the next step.
  EXPECT_TRUE(driver.Answer(ConsentAnswer::Consent));
  EXPECT_FALSE(driver.Answer(ConsentAnswer::Consent)) << "the form is gone";
  w.Step();
  EXPECT_EQ(completions, (std::vector<std::string>{"update: ok", "form: ok"}));
  EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Obtained);

  completions.clear();
  // The form is still scripted as required and the answer as Wait, so a second form would hang
  // here. Completion therefore shows that the earlier consent was used.
  Gather();
  w.Step(3);
  EXPECT_EQ(completions, (std::vector<std::string>{"update: ok", "form: ok"}));
  EXPECT_EQ(driver.Records().back().outcome, ConsentOutcome::FormNotRequired) << "consent obtained stays obtained";
  // Consent already obtained spares the user the form, not the app the update: both rounds called
  // it.
  EXPECT_EQ(driver.UpdateCalls(), 2);
}

}  // namespace
