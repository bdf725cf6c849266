// The user-consent SDK's stand-in, scripted through its driver face.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/DeliveryQueue_internal.h"
#include "engine/services/consent/ConsentInformation.h"
#include "engine/services/consent/ConsentSdkDriver.h"

namespace engine::services::consent {

std::string_view ToString(ConsentOutcome outcome) {
  switch (outcome) {
    case ConsentOutcome::UpdateFailed: return "update failed";
    case ConsentOutcome::FormNotRequired: return "no form required";
    case ConsentOutcome::FormShown: return "form shown";
    case ConsentOutcome::FormFailed: return "form failed";
    case ConsentOutcome::Consented: return "consented";
    case ConsentOutcome::Declined: return "declined";
  }
  return "unknown";
}

namespace {

const FormError kFormAlreadyShowing{5, "A consent form is already showing"};

// One object serves both the game and the driver, so what the driver scripts is what the game's
// next step meets. The status starts Unknown, a successful update makes it Required or
// NotRequired, and an answered form makes it Obtained. Results are decided inside delivered work,
// not in the call that asked.
class ConsentSdk final : public System, public ConsentInformation, public ConsentSdkDriver {
 public:
  explicit ConsentSdk(World& world) : System(world) {}

  // ---------------------------------------------------------------- the game's face

  void Update(const ConsentRequestParameters& request, ConsentCompletion onComplete) override {
    // The call is counted and its request stored at once; the outcome is chosen at delivery, so an
    // error scripted in between still applies.
    ++updateCalls_;
    lastRequest_ = request;
    Deliver(0.0, [this, onComplete = std::move(onComplete)] {
      // A failed update leaves the status as it was: a user whose consent was obtained earlier can
      // still be served ads.
      if (updateError_) {
        records_.push_back({ConsentOutcome::UpdateFailed, updateError_->message});
        Complete(onComplete, updateError_);
        return;
      }
      // Obtained is kept, so a later update does not ask the user again even if a form is scripted
      // as required. NotRequired can still turn into Required.
      if (status_ != ConsentStatus::Obtained) status_ = formRequired_ ? ConsentStatus::Required : ConsentStatus::NotRequired;
      Complete(onComplete, std::nullopt);
    });
  }

  void LoadAndShowConsentFormIfRequired(ConsentCompletion onComplete) override {
    // `mutable` lets the completion be moved out of the capture into formCompletion_ below.
    Deliver(0.0, [this, onComplete = std::move(onComplete)]() mutable {
      // Also taken while the status is Unknown: without a successful update first, the completion
      // reports no error, yet CanRequestAds stays false.
      if (status_ != ConsentStatus::Required) {
        records_.push_back({ConsentOutcome::FormNotRequired, {}});
        Complete(onComplete, std::nullopt);
        return;
      }
      // A form already on screen takes precedence over the scripted error. The second caller gets
      // this error, and the first keeps its place in formCompletion_.
      const std::optional<FormError> error = formShowing_ ? std::optional<FormError>(kFormAlreadyShowing) : formError_;
      if (error) {
        records_.push_back({ConsentOutcome::FormFailed, error->message});
        Complete(onComplete, error);
        return;
      }
      formShowing_ = true;
      formCompletion_ = std::move(onComplete);
      const std::uint64_t form = ++formSerial_;
      records_.push_back({ConsentOutcome::FormShown, {}});
      // With Wait the form stays open until the driver calls Answer. Otherwise the answer is
      // captured now, so a later SetUserAnswer does not change it for this form.
      if (answer_ != ConsentAnswer::Wait)
        Deliver(answerDelay_, [this, form, answer = answer_] {
          // Drops the timed answer if the driver has already answered, and ties it to the form it
          // was scheduled for.
          if (formShowing_ && formSerial_ == form) Answer(answer);
        });
    });
  }

  ConsentStatus GetConsentStatus() const override { return status_; }

  bool CanRequestAds() const override { return status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Obtained; }

  // ---------------------------------------------------------------- the driver's face

  void SetUpdateError(std::optional<FormError> error) override { updateError_ = std::move(error); }
  void SetFormRequired(bool required) override { formRequired_ = required; }
  void SetFormError(std::optional<FormError> error) override { formError_ = std::move(error); }

  void SetUserAnswer(ConsentAnswer answer, double afterRealSeconds) override {
    answer_ = answer;
    // A negative delay counts as none: -2 becomes 0.
    answerDelay_ = std::max(0.0, afterRealSeconds);
  }

  // Returns false and changes nothing when no form is showing or the answer is Wait.
  bool Answer(ConsentAnswer answer) override {
    if (!formShowing_ || answer == ConsentAnswer::Wait) return false;
    formShowing_ = false;
    // Either answer leads to Obtained, so CanRequestAds turns true after a refusal as well; only
    // the records tell the two apart.
    status_ = ConsentStatus::Obtained;
    records_.push_back({answer == ConsentAnswer::Consent ? ConsentOutcome::Consented : ConsentOutcome::Declined, {}});
    // The status is already updated when the completion runs. The exchange empties
    // formCompletion_, so the completion is used for this form only.
    Deliver(0.0, [onComplete = std::exchange(formCompletion_, nullptr)] { Complete(onComplete, std::nullopt); });
    return true;
  }

  bool IsFormShowing() const override { return formShowing_; }
  const std::optional<ConsentRequestParameters>& LastRequest() const override { return lastRequest_; }
  int UpdateCalls() const override { return updateCalls_; }
  const std::vector<ConsentRecord>& Records() const override { return records_; }

  // ---------------------------------------------------------------- the frame

  void BeginFrame(const Time& time) override { deliveries_.PostDue(GetWorld(), time); }

 private:
  // Lets callers pass an empty completion, which would otherwise throw when called.
  static void Complete(const ConsentCompletion& onComplete, const std::optional<FormError>& error) {
    if (onComplete) onComplete(error);
  }

  // Even a zero delay goes through the queue; BeginFrame then posts what is due to the world, so
  // work does not run inside the caller.
  void Deliver(double delay, std::function<void()> work) { deliveries_.Schedule(GetWorld().GetTime(), delay, std::move(work)); }

  ConsentStatus status_ = ConsentStatus::Unknown;
  std::optional<FormError> updateError_;
  bool formRequired_ = false;
  std::optional<FormError> formError_;
  ConsentAnswer answer_ = ConsentAnswer::Consent;
  double answerDelay_ = 0.0;
  bool formShowing_ = false;
  std::uint64_t formSerial_ = 0;
  ConsentCompletion formCompletion_;
  std::optional<ConsentRequestParameters> lastRequest_;
  int updateCalls_ = 0;
  std::vector<ConsentRecord> records_;
  detail::DeliveryQueue deliveries_;
};

}  // namespace

// Both lookups return the same system of the world, seen through different interfaces.
ConsentInformation& ConsentInformation::Of(World& world) { return world.GetSystem<ConsentSdk>(); }
ConsentSdkDriver& ConsentSdkDriver::Of(World& world) { return world.GetSystem<ConsentSdk>(); }

}  // namespace engine::services::consent
