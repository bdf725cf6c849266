// Steps and conditions of the second ad SDK and the consent form: what the ad network and
// the consent SDK answer, what the user does with a shown ad or form, the second driver's
// retries; the transcript prints the second SDK's shows and closes and the consent
// outcome.
//
// The runner's default network answers every load with a fill after 0.5 s of real time
// and closes a shown ad 3 s after it appeared, watched to its end; the default consent SDK
// requires the form and the user consents 1 s after it shows.

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "ScenarioRunner.h"
#include "engine/core/World.h"
#include "engine/services/consent/ConsentSdkDriver.h"
#include "engine/services/max/MaxSdk.h"
#include "engine/services/max/MaxSdkDriver.h"
#include "game/ad_mediation/AppLovinMax.h"
#include "game/ad_mediation/GoogleConsent.h"
#include "game/app_shell/GlobalConstant.h"
#include "steps/Steps.h"

namespace runner {
namespace {

using engine::services::consent::ConsentAnswer;
using engine::services::consent::ConsentOutcome;
using engine::services::consent::ConsentSdkDriver;
using engine::services::consent::FormError;
using engine::services::max::LoadAnswer;
using engine::services::max::MaxAdEvent;
using engine::services::max::MaxAdFormat;
using engine::services::max::MaxSdk;
using engine::services::max::MaxSdkDriver;

// These three defaults, in seconds, are put into the drivers by RegisterMaxConsentSteps and hold
// until a scenario step replaces them.
constexpr double kDefaultLatency = 0.5;
constexpr double kDefaultAutoClose = 3.0;
constexpr double kDefaultConsentAnswer = 1.0;

// Accepts the exact words only. Callers pass an empty text when the argument count is wrong, so
// their single check of the result covers a missing word and a misspelt one alike.
std::optional<bool> OnOff(const std::string& word) {
  if (word == "on") return true;
  if (word == "off") return false;
  return std::nullopt;
}

// "none" gives an empty optional, which is how a scenario takes back an error it set earlier. Any
// other text becomes the error's message, so an error whose message is just "none" cannot be
// expressed.
std::optional<FormError> ErrorArg(const std::string& word) {
  if (word == "none") return std::nullopt;
  return FormError{1, word};
}

// The result points into the live AppLovinMax instance, so use it at once and do not keep it
// across frames. It is null while no instance exists, and every format other than Interstitial
// gets the rewarded unit.
const std::string* UnitOf(MaxAdFormat format) {
  AppLovinMax* driver = AppLovinMax::Instance.Get();
  if (!driver) return nullptr;
  return format == MaxAdFormat::Interstitial ? &driver->InterstitialAdUnitId : &driver->RewardedAdUnitId;
}

// What the observer has printed so far.
struct Printed {
  // Both counters are positions in the drivers' growing lists: entries below them have been
  // handled, and the next one to look at sits at the counter itself.
  std::size_t adEvents = 0;
  std::size_t consentRecords = 0;
};

void RegisterMaxSteps(ScenarioRunner& runner) {
  runner.AddSetupStep("ismaxon", [](ScenarioRunner& r, const ScenarioStep& step) {
    const auto on = OnOff(step.args.size() == 1 ? step.args[0] : std::string());
    if (!on) return r.Fail(step, "ismaxon on|off");
    // A static value that belongs to no world, so it stays as set until something writes it again.
    GlobalConstant::ISMAXON = *on;
    return true;
  });

  runner.AddSetupStep("max-fill", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 1) return r.Fail(step, "max-fill SELECTOR");
    MaxSdkDriver::Of(r.World()).SetLoadAnswer(step.args[0], LoadAnswer::Fill());
    return true;
  });

  runner.AddSetupStep("max-no-answer", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 1) return r.Fail(step, "max-no-answer SELECTOR");
    MaxSdkDriver::Of(r.World()).SetLoadAnswer(step.args[0], LoadAnswer::NoAnswer());
    return true;
  });

  // max-fail SELECTOR ["MESSAGE"] [times N]
  runner.AddSetupStep("max-fail", [](ScenarioRunner& r, const ScenarioStep& step) {
    // A copy, because the trailing "times N" is cut off below and the step itself is const.
    std::vector<std::string> a = step.args;
    int times = 0;
    // The pair counts only as the last two of at least three words. "max-fail X times 2" gives
    // times = 2 and leaves [X], so the message falls back to "No Fill"; "max-fail X times" has two
    // words, so "times" is taken as the message.
    if (a.size() >= 3 && a[a.size() - 2] == "times") {
      if (!ParseInt(a.back(), times) || times < 1) return r.Fail(step, "times needs a positive count");
      a.resize(a.size() - 2);
    }
    // Checked after the cut, so one or two words must be left here: the selector, which may not be
    // empty, and perhaps the message.
    if (a.empty() || a.size() > 2 || a[0].empty()) return r.Fail(step, "max-fail SELECTOR [\"MESSAGE\"] [times N]");
    const LoadAnswer answer = LoadAnswer::Fail(a.size() == 2 ? a[1] : std::string("No Fill"));
    auto& network = MaxSdkDriver::Of(r.World());
    // Zero can only mean that no count was given, since a given count is at least 1. A counted
    // failure is queued for that many answers, while an uncounted one is set in the same way as
    // max-fill and max-no-answer set theirs.
    if (times > 0) {
      network.QueueLoadAnswer(a[0], answer, times);
    } else {
      network.SetLoadAnswer(a[0], answer);
    }
    return true;
  });

  runner.AddSetupStep("max-latency", [](ScenarioRunner& r, const ScenarioStep& step) {
    double seconds = 0;
    if (step.args.size() != 1 || !ParseSeconds(step.args[0], seconds)) return r.Fail(step, "max-latency SECONDS");
    MaxSdkDriver::Of(r.World()).SetLoadLatency(seconds);
    return true;
  });

  runner.AddSetupStep("max-auto-close", [](ScenarioRunner& r, const ScenarioStep& step) {
    double seconds = 0;
    auto& network = MaxSdkDriver::Of(r.World());
    // "off" is tested before the number is parsed and passes an empty optional, which keeps it
    // distinct from a delay of 0 seconds.
    if (step.args.size() == 1 && step.args[0] == "off") {
      network.SetAutoClose(std::nullopt);
    } else if (step.args.size() == 1 && ParseSeconds(step.args[0], seconds)) {
      network.SetAutoClose(seconds);
    } else {
      return r.Fail(step, "max-auto-close SECONDS|off");
    }
    return true;
  });

  runner.AddStep("max-ready", [](ScenarioRunner& r, const ScenarioStep& step) {
    // Absent words are replaced by empty texts so that args is never indexed past its end; both
    // results are then judged in one check.
    const auto format = engine::services::max::FormatFromString(step.args.empty() ? std::string() : step.args[0]);
    const auto on = OnOff(step.args.size() == 2 ? step.args[1] : std::string());
    if (!format || !on) return r.Fail(step, "max-ready interstitial|rewarded on|off");
    // Readiness is set per ad unit, and the unit's id comes from the game's own driver. The step
    // therefore fails until an AppLovinMax instance exists.
    const std::string* unit = UnitOf(*format);
    if (!unit) return r.Fail(step, "no second ad SDK driver");
    MaxSdkDriver::Of(r.World()).SetReady(*format, *unit, *on);
    return true;
  });

  runner.AddStep("max-reward", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (!MaxSdkDriver::Of(r.World()).GrantReward()) return r.Fail(step, "no rewarded ad of the second SDK is showing");
    // Runs a frame so that the game can react to the reward before the next step. A refused grant
    // fails the step without advancing time.
    r.Frame();
    return true;
  });

  runner.AddStep("max-close", [](ScenarioRunner& r, const ScenarioStep& step) {
    const auto format = engine::services::max::FormatFromString(step.args.empty() ? std::string() : step.args[0]);
    // A second word other than "watched" is rejected below rather than read as an unwatched close,
    // so a typing error cannot quietly change what the scenario tests.
    const bool watched = step.args.size() == 2 && step.args[1] == "watched";
    if (!format || step.args.size() > 2 || (step.args.size() == 2 && !watched))
      return r.Fail(step, "max-close interstitial|rewarded [watched]");
    if (!MaxSdkDriver::Of(r.World()).Close(*format, watched))
      return r.Fail(step, fmt::format("no {} ad of the second SDK is showing", ToString(*format)));
    r.Frame();
    return true;
  });

  runner.AddCondition("max-retry", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto format = engine::services::max::FormatFromString(Arg(w, i, 1));
    int wanted = 0;
    if (!format || !ParseInt(Arg(w, i, 2), wanted)) return r.Malformed(detail, "max-retry interstitial|rewarded N");
    AppLovinMax* driver = AppLovinMax::Instance.Get();
    // The comma operator stores the reason in detail and then returns false; the conditions here
    // use this form for a plain failure, as opposed to Malformed for bad words.
    if (!driver) return detail = "no second ad SDK driver", false;
    const int count = *format == MaxAdFormat::Interstitial ? driver->InterstitialRetryAttempt() : driver->RewardedRetryAttempt();
    detail = fmt::format("{} retry attempt {}", ToString(*format), count);
    return count == wanted;
  });

  runner.AddCondition("max-next-load", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto format = engine::services::max::FormatFromString(Arg(w, i, 1));
    double wanted = 0;
    // Tested first because "none" is no number: ParseSeconds is skipped for it, and wanted then
    // stays 0 without being used.
    const bool none = Arg(w, i, 2) == "none";
    if (!format || (!none && !ParseSeconds(Arg(w, i, 2), wanted))) return r.Malformed(detail, "max-next-load interstitial|rewarded SECONDS|none");
    AppLovinMax* driver = AppLovinMax::Instance.Get();
    if (!driver) return detail = "no second ad SDK driver", false;
    const auto& scheduled = *format == MaxAdFormat::Interstitial ? driver->ScheduledInterstitialLoad() : driver->ScheduledRewardedLoad();
    // With nothing scheduled the condition holds for "none" alone; a number fails, even 0.
    if (!scheduled) {
      detail = "no reload scheduled";
      return none;
    }
    detail = fmt::format("reload scheduled after {} s, due in {:.2f} s", scheduled->delay,
                         scheduled->dueGameTime - r.World().GetTime().GetTime());
    // Compares the delay the reload was scheduled with, not the time left, so the answer does not
    // depend on when the condition is asked. A reload set for 4 s with 1.5 s to go matches 4 and
    // not 1.5, while detail shows both figures.
    return !none && std::abs(scheduled->delay - wanted) < 1e-3;
  });

  runner.AddCondition("max-showing", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto format = engine::services::max::FormatFromString(Arg(w, i, 1));
    if (!format) return r.Malformed(detail, "max-showing interstitial|rewarded");
    const bool showing = MaxSdkDriver::Of(r.World()).IsShowing(*format);
    detail = fmt::format("no {} ad of the second SDK is showing", ToString(*format));
    return showing;
  });

  // Shares its name with the step above, but steps and conditions are added separately: the step
  // forces readiness through MaxSdkDriver, and this one asks MaxSdk for it.
  runner.AddCondition("max-ready", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto format = engine::services::max::FormatFromString(Arg(w, i, 1));
    if (!format) return r.Malformed(detail, "max-ready interstitial|rewarded");
    const std::string* unit = UnitOf(*format);
    if (!unit) return detail = "no second ad SDK driver", false;
    auto& sdk = MaxSdk::Of(r.World());
    const bool ready = *format == MaxAdFormat::Interstitial ? sdk.IsInterstitialReady(*unit) : sdk.IsRewardedAdReady(*unit);
    detail = ready ? "ready" : "not ready";
    return ready;
  });
}

void RegisterConsentSteps(ScenarioRunner& runner) {
  runner.AddSetupStep("consent-update-error", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 1) return r.Fail(step, "consent-update-error \"MESSAGE\"|none");
    ConsentSdkDriver::Of(r.World()).SetUpdateError(ErrorArg(step.args[0]));
    return true;
  });

  runner.AddSetupStep("consent-form", [](ScenarioRunner& r, const ScenarioStep& step) {
    // A wrong number of arguments leaves word empty, which the next check refuses. After that
    // check, anything but "required" is certain to be "not-required".
    const std::string word = step.args.size() == 1 ? step.args[0] : std::string();
    if (word != "required" && word != "not-required") return r.Fail(step, "consent-form required|not-required");
    ConsentSdkDriver::Of(r.World()).SetFormRequired(word == "required");
    return true;
  });

  runner.AddSetupStep("consent-form-error", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 1) return r.Fail(step, "consent-form-error \"MESSAGE\"|none");
    ConsentSdkDriver::Of(r.World()).SetFormError(ErrorArg(step.args[0]));
    return true;
  });

  // consent-answer consent|decline|wait [SECONDS]: answers the form showing now, or sets
  // the answer to the next one.
  runner.AddSetupStep("consent-answer", [](ScenarioRunner& r, const ScenarioStep& step) {
    const std::string word = step.args.empty() ? std::string() : step.args[0];
    double seconds = 0;
    if (step.args.size() == 2 && !ParseSeconds(step.args[1], seconds)) return r.Fail(step, "the answer's delay must be seconds");
    // Stays empty when the word is none of the three, which the check below reports. A second word
    // that is no delay has already been refused by then, so that message comes first.
    std::optional<ConsentAnswer> answer;
    if (word == "consent") answer = ConsentAnswer::Consent;
    if (word == "decline") answer = ConsentAnswer::Decline;
    if (word == "wait") answer = ConsentAnswer::Wait;
    if (!answer || step.args.size() > 2) return r.Fail(step, "consent-answer consent|decline|wait [SECONDS]");
    auto& consent = ConsentSdkDriver::Of(r.World());
    // Answers at once only if the word is consent or decline, no delay was given and a form is up.
    // "consent-answer decline 2" is stored with its 2 seconds even while a form shows, and wait
    // always goes to SetUserAnswer. A stored answer without a delay gets 0 seconds.
    if (*answer != ConsentAnswer::Wait && step.args.size() == 1 && consent.IsFormShowing()) {
      consent.Answer(*answer);
      // The frame lets the game see the answer before the next step; the stored case below needs
      // none, as nothing has been answered yet.
      r.Frame();
      return true;
    }
    consent.SetUserAnswer(*answer, seconds);
    return true;
  });

  runner.AddCondition("can-request-ads", [](ScenarioRunner& r, const std::vector<std::string>&, std::size_t, std::string& detail) {
    GoogleConsent* consent = r.World().FindObjectOfType<GoogleConsent>(true);
    if (!consent) return detail = "no GoogleConsent", false;
    const bool can = consent->CanRequestAds();
    detail = can ? "ads may be requested" : "ads may not be requested";
    return can;
  });
}

// Prints only what was appended since the last call, then leaves the counters at the ends of both
// lists. This relies on the lists growing at the end and never being shortened or reordered.
void Observe(ScenarioRunner& r, Printed& printed) {
  const auto& events = MaxSdkDriver::Of(r.World()).Events();
  for (; printed.adEvents < events.size(); ++printed.adEvents) {
    const auto& e = events[printed.adEvents];
    // Events of other kinds print nothing, yet the counter still moves past them, so they are not
    // looked at again.
    if (e.event == MaxAdEvent::Displayed) r.GetTranscript().Note(r.World(), fmt::format("Max {} ad shown", ToString(e.format)));
    if (e.event == MaxAdEvent::Hidden) r.GetTranscript().Note(r.World(), fmt::format("Max {} ad closed", ToString(e.format)));
  }
  const auto& records = ConsentSdkDriver::Of(r.World()).Records();
  for (; printed.consentRecords < records.size(); ++printed.consentRecords) {
    const auto& c = records[printed.consentRecords];
    // Only the two failure outcomes have their message added to the note; the others are printed
    // by name alone.
    const bool failed = c.outcome == ConsentOutcome::UpdateFailed || c.outcome == ConsentOutcome::FormFailed;
    r.GetTranscript().Note(r.World(), failed ? fmt::format("Consent: {}: {}", ToString(c.outcome), c.message)
                                             : fmt::format("Consent: {}", ToString(c.outcome)));
  }
}

}  // namespace

void RegisterMaxConsentSteps(ScenarioRunner& runner) {
  // The defaults go in before any handler is registered, so a scenario's own setup steps run later
  // and override them.
  auto& network = MaxSdkDriver::Of(runner.World());
  network.SetLoadLatency(kDefaultLatency);
  network.SetAutoClose(kDefaultAutoClose);
  auto& consent = ConsentSdkDriver::Of(runner.World());
  consent.SetFormRequired(true);
  consent.SetUserAnswer(ConsentAnswer::Consent, kDefaultConsentAnswer);

  RegisterMaxSteps(runner);
  RegisterConsentSteps(runner);
  // The observer outlives this function, so the counters live on the heap and are owned by the
  // lambda. Copies of the lambda share one Printed, which keeps an entry from being noted twice.
  auto printed = std::make_shared<Printed>();
  runner.AddObserver([printed](ScenarioRunner& r) { Observe(r, *printed); });
}

}  // namespace runner
