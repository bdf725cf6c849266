#pragma once

// The outside world of the user-consent SDK, for tests and the runner (game code never
// sees this face): whether the update fails, whether a form is required, whether the form
// fails, and what the user answers.
//
// Without a script an update succeeds and finds no form required. Every completion is
// delivered through the main-thread queue, in the frame after the call (or after the
// user's answer).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/consent/ConsentInformation.h"

namespace engine {
class World;
}

namespace engine::services::consent {

enum class ConsentAnswer {
  Consent,  // the user accepts
  Decline,  // the user declines
  Wait,     // the form stays until Answer is called
};

// What happened, in order, for the transcript and tests.
enum class ConsentOutcome { UpdateFailed, FormNotRequired, FormShown, FormFailed, Consented, Declined };
// "update failed", "no form required", "form shown", "form failed", "consented", "declined".
std::string_view ToString(ConsentOutcome outcome);

struct ConsentRecord {
  ConsentOutcome outcome;
  std::string message;  // the error's message, for the failures
};

class ConsentSdkDriver {
 public:
  // The SDK of `world`: the same object the game reaches through ConsentInformation::Of.
  static ConsentSdkDriver& Of(World& world);

  virtual ~ConsentSdkDriver() = default;

  // Every later update fails with this error (none: they succeed).
  virtual void SetUpdateError(std::optional<FormError> error) = 0;
  // Whether a successful update finds a form required (consent already obtained stays so).
  virtual void SetFormRequired(bool required) = 0;
  // Every later form fails to load or show with this error (none: it shows).
  virtual void SetFormError(std::optional<FormError> error) = 0;
  // What the user answers to a shown form, and after how many real seconds.
  virtual void SetUserAnswer(ConsentAnswer answer, double afterRealSeconds = 0.0) = 0;
  // The user answers the form that is showing now; false when none is.
  virtual bool Answer(ConsentAnswer answer) = 0;
  virtual bool IsFormShowing() const = 0;

  // The request of the last update, if any.
  virtual const std::optional<ConsentRequestParameters>& LastRequest() const = 0;
  virtual int UpdateCalls() const = 0;
  virtual const std::vector<ConsentRecord>& Records() const = 0;
};

}  // namespace engine::services::consent
