// Steps and conditions of ad mediation: scripting the first ad SDK's network, the ad on
// screen, the driver's floors and banner slots, the app-open ad, the toast; and the
// transcript lines of ad shows, closes, rewards, toasts and banners.
//
// The runner's network fills every unit after 0.5 s and closes a shown full-screen ad
// after 5 s (a rewarded one watched to its end), so a plain run shows ads.

#include <memory>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "EnumNames.h"
#include "ScenarioRunner.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/services/admob/AdNetwork.h"
#include "game/ad_mediation/KVZ_Admob.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/level_play/ReferenceManager.h"
#include "steps/Steps.h"

namespace runner {
namespace {

namespace admob = engine::services::admob;

constexpr double kRunnerLatency = 0.5;
constexpr double kRunnerAutoClose = 5.0;

admob::AdNetwork& Network(ScenarioRunner& r) { return admob::AdNetwork::Of(r.World()); }

// The facade's first driver, else any live one.
KVZ_Admob* Driver(ScenarioRunner& r) {
  if (KvzAdsManager* ads = KvzAdsManager::_Instance.Get())
    if (KVZ_Admob* admob = ads->admobInstance.Get()) return admob;
  // Null when this search finds none either, so callers check the result before they use it.
  return r.World().FindObjectOfType<KVZ_Admob>(true);
}

// Words must match exactly. An unknown word gives nullopt, which UnitsOf takes to mean a unit id
// and the conditions report as malformed.
std::optional<admob::AdFormat> FormatOf(const std::string& word) {
  if (word == "interstitial") return admob::AdFormat::Interstitial;
  if (word == "rewarded") return admob::AdFormat::Rewarded;
  if (word == "app-open") return admob::AdFormat::AppOpen;
  if (word == "banner") return admob::AdFormat::Banner;
  return std::nullopt;
}

// The unit ids a target word names: a format (the driver's three floors of it), or a unit
// id itself. `all` is handled by the caller.
std::vector<std::string> UnitsOf(ScenarioRunner& r, const std::string& target) {
  const auto format = FormatOf(target);
  // A word that is no format passes through unchecked as a unit id, and needs no driver.
  if (!format) return {target};
  KVZ_Admob* d = Driver(r);
  if (!d) return {};
  // A set, because two floors may share an id: ids a, a, b give two units, and the change is then
  // applied once to each. With a driver the result holds at least one entry, so an empty result
  // means that there was no driver.
  std::set<std::string> ids;
  switch (*format) {
    case admob::AdFormat::Interstitial: ids = {d->InterHighFloorID, d->InterMediumFloorID, d->interstitialID}; break;
    case admob::AdFormat::Rewarded: ids = {d->rewardedIDHigh, d->rewardedIDMed, d->rewardedIDLow}; break;
    case admob::AdFormat::AppOpen: ids = {d->appOpenIDHigh, d->appOpenIDMed, d->appOpenIDLow}; break;
    case admob::AdFormat::Banner: ids = {d->bannerIDHigh, d->bannerIDMed, d->LowBannerID}; break;
  }
  return {ids.begin(), ids.end()};
}

// Changes one part of the script of a target (a unit id, a format, or `all`).
template <class Change>
bool EditScripts(ScenarioRunner& r, const std::string& target, Change change) {
  admob::AdNetwork& net = Network(r);
  if (target.empty() || target == "all") {
    // The script is copied, changed and put back, so `change` touches just its own part: a latency
    // set by an earlier `ad-latency` survives a later `ad-fail`.
    admob::AdScript script = net.DefaultScript();
    change(script);
    net.SetDefaultScript(script);
    // Units with scripts of their own follow too.
    for (const auto& unit : net.ScriptedUnits()) {
      admob::AdScript own = net.ScriptFor(unit);
      change(own);
      net.SetScript(unit, own);
    }
    return true;
  }
  const auto units = UnitsOf(r, target);
  if (units.empty()) return false;
  for (const auto& unit : units) {
    admob::AdScript script = net.ScriptFor(unit);
    change(script);
    net.SetScript(unit, script);
  }
  return true;
}

// There are two levels of absence here. The optional is empty for a missing driver or an unknown
// slot word; when it has a value, the view inside may still be an empty handle, which callers test
// with `*view`.
std::optional<admob::BannerView> SlotView(ScenarioRunner& r, const std::string& slot) {
  KVZ_Admob* d = Driver(r);
  if (!d) return std::nullopt;
  if (slot == "bottom") return d->bannerView;
  if (slot == "top") return d->TopbannerView;
  if (slot == "rect") return d->RectbannerView;
  return std::nullopt;
}

// Returns a pointer into the driver, so it reads the current floor and must not be kept beyond the
// driver's life. The banner words differ from those of SlotView: the top slot is "top" there and
// "top-banner" here.
KVZ_Admob::RequestFloorType* CounterOf(KVZ_Admob& d, const std::string& name) {
  if (name == "interstitial") return &d.interAdRequestFloorType;
  if (name == "rewarded") return &d.rewardedFlooringType;
  if (name == "app-open") return &d.appOpenAdRequestFloorType;
  if (name == "banner") return &d.bannerAdRequestFloorType;
  if (name == "top-banner") return &d.TopbannerAdRequestFloorType;
  if (name == "rect-banner") return &d.RECbannerAdRequestFloorType;
  return nullptr;
}

// Accepts a whole, non-negative number. "1500000" passes; "15x" fails because stoll stops after 2
// of 3 characters; "-5" fails on the sign; an empty or overflowing text makes stoll throw, which
// is caught. `out` may have been written even when the result is false, as with "-5".
bool ParseMicros(const std::string& text, long long& out) {
  try {
    std::size_t used = 0;
    out = std::stoll(text, &used);
    return used == text.size() && out >= 0;
  } catch (...) {
    return false;
  }
}

// What the transcript has printed so far.
struct Seen {
  // The two counts are also the index of the next entry to print, so they rely on the network's
  // and the device's lists growing at the end and never shrinking.
  std::size_t happenings = 0;
  std::size_t toasts = 0;
  // In the order of kSlots in ObserveAds: bottom, top, rect. Both must change together.
  bool banner[3] = {false, false, false};
};

// Happenings and toasts are read as logs, so several in one frame are printed in order. Banners
// are compared as states, so one that is shown and hidden again between two looks leaves no line.
void ObserveAds(ScenarioRunner& r, Seen& seen) {
  admob::AdNetwork& net = Network(r);
  const auto& happenings = net.Happenings();
  // With 3 entries seen and 5 in the list, this prints entries 3 and 4 and leaves the count at 5.
  // A kind without a case below prints nothing, but the count still moves past it.
  for (; seen.happenings < happenings.size(); ++seen.happenings) {
    const admob::AdHappening& h = happenings[seen.happenings];
    const std::string format(admob::ToString(h.format));
    switch (h.kind) {
      case admob::AdHappening::Kind::Shown: r.GetTranscript().Note(r.World(), fmt::format("Ads: {} shown ({})", format, h.unitId)); break;
      case admob::AdHappening::Kind::Closed: r.GetTranscript().Note(r.World(), fmt::format("Ads: {} closed", format)); break;
      case admob::AdHappening::Kind::Rewarded: r.GetTranscript().Note(r.World(), fmt::format("Ads: reward {} granted", h.amount)); break;
      case admob::AdHappening::Kind::FailedToShow:
        r.GetTranscript().Note(r.World(), fmt::format("Ads: {} failed to show: {}", format, h.message));
        break;
    }
  }
  const auto& toasts = r.World().GetSystem<engine::Device>().Toasts();
  for (; seen.toasts < toasts.size(); ++seen.toasts) r.GetTranscript().Note(r.World(), "Toast: " + toasts[seen.toasts]);
  static const char* const kSlots[] = {"bottom", "top", "rect"};
  // Without a live banner view nothing is on screen, and the driver (searched for through
  // every object when the facade has none) need not be looked up each frame.
  const bool anyBanner = net.LiveBannerCount() > 0;
  for (int i = 0; i < 3; ++i) {
    // With no live view this yields nullopt, which counts as off screen below, so a banner whose
    // view has gone still gets its "hidden" line.
    const auto view = anyBanner ? SlotView(r, kSlots[i]) : std::nullopt;
    const bool onScreen = view && *view && net.Inspect(*view).OnScreen();
    if (onScreen != seen.banner[i]) {
      seen.banner[i] = onScreen;
      r.GetTranscript().Note(r.World(), fmt::format("Ads: {} banner {}", kSlots[i], onScreen ? "shown" : "hidden"));
    }
  }
}

}  // namespace

// Sets the network's defaults before adding the verbs, so that scenario steps can override them.
// Steps that act on a shown ad or banner then run one frame, which lets the observers print the
// effect before the next step. Conditions tell two failures apart: a plain false, which a later
// frame may change, and Malformed, which no frame can change and which also fails a `not` around
// it.
void RegisterAdsSteps(ScenarioRunner& runner) {
  admob::AdNetwork& net = Network(runner);
  admob::AdScript script = net.DefaultScript();
  script.latencySeconds = kRunnerLatency;
  net.SetDefaultScript(script);
  net.SetAutoClose(kRunnerAutoClose);

  // The observer is stored in a std::function, which may be copied. Sharing one Seen keeps a
  // single set of counts for all copies and keeps it alive as long as the observer.
  auto seen = std::make_shared<Seen>();
  runner.AddObserver([seen](ScenarioRunner& r) { ObserveAds(r, *seen); });

  // ad-fill [TARGET], ad-empty [TARGET], ad-fail "MESSAGE" [TARGET]
  auto outcome = [](ScenarioRunner& r, const ScenarioStep& step) {
    const auto& a = step.args;
    admob::LoadOutcome kind = admob::LoadOutcome::Fill;
    std::string message;
    // Index of the optional target word. For `ad-fail "no network" rewarded` the message is word 0
    // and the target word 1; for `ad-fill rewarded` the target is word 0.
    std::size_t next = 0;
    if (step.verb == "ad-empty") kind = admob::LoadOutcome::Empty;
    if (step.verb == "ad-fail") {
      if (a.empty()) return r.Fail(step, "ad-fail needs a message");
      kind = admob::LoadOutcome::Fail;
      message = a[0];
      next = 1;
    }
    if (a.size() > next + 1) return r.Fail(step, "too many words");
    const std::string target = a.size() > next ? a[next] : "all";
    // `message` can be captured by reference because EditScripts calls the change before it
    // returns. Fill and empty leave the old error text in the script, where the next `ad-fail`
    // overwrites it.
    const bool ok = EditScripts(r, target, [kind, &message](admob::AdScript& s) {
      s.outcome = kind;
      if (kind == admob::LoadOutcome::Fail) s.errorMessage = message;
    });
    // EditScripts returns false in one case: the target is a format and there is no driver to give
    // its unit ids.
    return ok ? true : r.Fail(step, "no ad driver to name the units of '" + target + "'");
  };
  // Set-up steps can run before the start scene has loaded, when there may be no driver yet. `all`
  // and plain unit ids work even then; a format name needs the driver.
  runner.AddSetupStep("ad-fill", outcome);
  runner.AddSetupStep("ad-empty", outcome);
  runner.AddSetupStep("ad-fail", outcome);

  runner.AddSetupStep("ad-latency", [](ScenarioRunner& r, const ScenarioStep& step) {
    double seconds = 0;
    if (step.args.empty() || step.args.size() > 2 || !ParseSeconds(step.args[0], seconds))
      return r.Fail(step, "ad-latency SECONDS [TARGET]");
    const std::string target = step.args.size() > 1 ? step.args[1] : "all";
    return EditScripts(r, target, [seconds](admob::AdScript& s) { s.latencySeconds = seconds; })
               ? true
               : r.Fail(step, "no ad driver to name the units of '" + target + "'");
  });

  runner.AddSetupStep("ad-show-fail", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.empty() || step.args.size() > 2) return r.Fail(step, "ad-show-fail \"MESSAGE\"|off [TARGET]");
    // The tokenizer drops quotes, so `"off"` and `off` are the same word here, and a show error
    // with exactly that text cannot be scripted.
    const std::string message = step.args[0] == "off" ? std::string() : step.args[0];
    const std::string target = step.args.size() > 1 ? step.args[1] : "all";
    return EditScripts(r, target, [&message](admob::AdScript& s) { s.showError = message; })
               ? true
               : r.Fail(step, "no ad driver to name the units of '" + target + "'");
  });

  runner.AddSetupStep("ad-auto-close", [](ScenarioRunner& r, const ScenarioStep& step) {
    double seconds = 0;
    // Tested before the number is parsed, since `off` is no number. It passes on no delay at all,
    // which is not the same as a delay of 0 seconds.
    if (step.args.size() == 1 && step.args[0] == "off") {
      Network(r).SetAutoClose(std::nullopt);
      return true;
    }
    if (step.args.size() != 1 || !ParseSeconds(step.args[0], seconds)) return r.Fail(step, "ad-auto-close SECONDS|off");
    Network(r).SetAutoClose(seconds);
    return true;
  });

  auto close = [](ScenarioRunner& r, const ScenarioStep& step) {
    admob::AdNetwork& n = Network(r);
    // One handler serves both verbs: `ad-watch` plays the ad to its end, while `ad-close` just
    // closes it. Either returns false when there is no ad to act on.
    const bool done = step.verb == "ad-watch" ? n.WatchShowingAdToEnd() : n.CloseShowingAd();
    if (!done) return r.Fail(step, "no ad is on screen");
    // The close happens between frames. This frame lets the game go on and the observers print
    // what followed, so the next step sees the result.
    r.Frame();
    return true;
  };
  // Ordinary steps, not set-up ones: if no scene has been loaded yet, the start scene loads before
  // they run.
  runner.AddStep("ad-close", close);
  runner.AddStep("ad-watch", close);

  runner.AddStep("ad-paid", [](ScenarioRunner& r, const ScenarioStep& step) {
    const auto& a = step.args;
    long long micros = 0;
    // The amount is in millionths of the currency unit, so `ad-paid 1500000 USD` pays 1.50 USD.
    // The currency word is passed on unchecked.
    if (a.size() < 2 || a.size() > 3 || !ParseMicros(a[0], micros)) return r.Fail(step, "ad-paid MICROS CURRENCY [bottom|top|rect]");
    const engine::services::AdValue value{0, micros, a[1]};
    admob::AdNetwork& n = Network(r);
    bool done = false;
    // A third word directs the payment to that banner slot; with two words it goes to the ad on
    // screen.
    if (a.size() == 3) {
      const auto view = SlotView(r, a[2]);
      // An unknown slot or a missing driver stops at `view`, so PayBanner is never called without
      // a slot's value, and the step fails with the same message as for an unloaded view.
      done = view && n.PayBanner(*view, value);
    } else {
      done = n.PayShowingAd(value);
    }
    if (!done) return r.Fail(step, a.size() == 3 ? "that banner holds no loaded view" : "no ad is on screen");
    r.Frame();
    return true;
  });

  auto content = [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 1) return r.Fail(step, step.verb + " bottom|top|rect");
    const auto view = SlotView(r, step.args[0]);
    admob::AdNetwork& n = Network(r);
    // The verb picks the call, and `view` is tested first because dereferencing an empty optional
    // is undefined.
    const bool done = view && (step.verb == "banner-open" ? n.OpenBannerContent(*view) : n.CloseBannerContent(*view));
    if (!done) return r.Fail(step, "that banner holds no loaded view");
    r.Frame();
    return true;
  };
  runner.AddStep("banner-open", content);
  runner.AddStep("banner-close", content);

  runner.AddCondition("ad-showing", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto shown = Network(r).Showing();
    // Filled in before any return, so a failure message tells what was on screen even when `none`
    // was expected.
    detail = shown ? fmt::format("{} {} on screen", admob::ToString(shown->format), shown->unitId) : "no ad on screen";
    // Must come before FormatOf, which does not know `none` and would make the condition
    // malformed.
    if (Arg(w, i, 1) == "none") return !shown;
    const auto format = FormatOf(Arg(w, i, 1));
    if (!format) return r.Malformed(detail, "unknown ad format '" + Arg(w, i, 1) + "'");
    // The unit id is optional: `ad-showing rewarded` holds for any rewarded unit, and a further
    // word narrows it to that one.
    return shown && shown->format == *format && (Arg(w, i, 2).empty() || shown->unitId == Arg(w, i, 2));
  });

  runner.AddCondition("ad-request", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto format = FormatOf(Arg(w, i, 1));
    if (!format) return r.Malformed(detail, "unknown ad format '" + Arg(w, i, 1) + "'");
    // Looks at the latest request of the format alone: once a second unit has been requested, the
    // first no longer matches.
    const auto last = Network(r).LastRequest(*format);
    detail = last ? "last request for " + last->unitId : "no request";
    return last && last->unitId == Arg(w, i, 2);
  });

  runner.AddCondition("ad-requests", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto format = FormatOf(Arg(w, i, 1));
    int wanted = 0;
    if (!format || !ParseInt(Arg(w, i, 2), wanted)) return r.Malformed(detail, "ad-requests FORMAT N");
    const int count = Network(r).RequestCount(*format);
    detail = fmt::format("{} requests", count);
    // An exact count, not a minimum: `ad-requests banner 2` stops holding at the third request.
    return count == wanted;
  });

  runner.AddCondition("ad-floor", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    KVZ_Admob* d = Driver(r);
    // The comma operator sets the detail and then returns false. A missing driver is a plain
    // false, not a malformed condition, because a later frame may create one; a `not` around it
    // therefore holds.
    if (!d) return detail = "no ad driver", false;
    KVZ_Admob::RequestFloorType* counter = CounterOf(*d, Arg(w, i, 1));
    // The floor is given by its registered enum name. An unregistered name yields nullopt and is
    // reported as malformed, since waiting cannot make it valid.
    const auto wanted = EnumValue<KVZ_Admob::RequestFloorType>(Arg(w, i, 2));
    if (!counter || !wanted) return r.Malformed(detail, "ad-floor COUNTER FLOOR");
    detail = "floor " + EnumName(*counter);
    return *counter == *wanted;
  });

  runner.AddCondition("interstitial-present", [](ScenarioRunner&, const std::vector<std::string>&, std::size_t, std::string& detail) {
    // The flag is a static member, so this condition needs no driver and also answers before a
    // scene has created one.
    detail = KVZ_Admob::isInterstialAdPresent ? "set" : "clear";
    return KVZ_Admob::isInterstialAdPresent;
  });

  runner.AddCondition("toast", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto& toasts = r.World().GetSystem<engine::Device>().Toasts();
    // Searches the whole list, not just the newest toast, and compares the full text, so a toast
    // shown earlier in the run still counts.
    for (const auto& t : toasts)
      if (t == Arg(w, i, 1)) return true;
    detail = fmt::format("{} toasts, none with that text", toasts.size());
    return false;
  });

  runner.AddCondition("banner", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto view = SlotView(r, Arg(w, i, 1));
    if (!view) return r.Malformed(detail, "banner bottom|top|rect exists|visible|on-screen|unit UNIT");
    const admob::BannerStatus s = Network(r).Inspect(*view);
    // The driver may still hold a handle to a view that has been destroyed, so a non-empty handle
    // alone does not prove that the banner exists.
    const bool exists = static_cast<bool>(*view) && !s.destroyed;
    detail = exists ? fmt::format("view of {}{}{}", s.unitId, s.visible ? ", visible" : ", hidden", s.loaded ? ", loaded" : ", not loaded")
                    : "no view";
    const std::string& what = Arg(w, i, 2);
    if (what == "exists") return exists;
    if (what == "visible") return exists && s.visible;
    if (what == "on-screen") return exists && s.OnScreen();
    if (what == "unit") return exists && s.unitId == Arg(w, i, 3);
    // Reached when the state word is none of the four above. The detail set earlier is replaced by
    // this reason.
    return r.Malformed(detail, "unknown banner state '" + what + "'");
  });

  // What a reward did: the boy (the registry's second player object) stands within METRES
  // (default 0.5) of an object, such as a checkpoint.
  runner.AddCondition("boy-near", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    engine::GameObject* target = r.FindObject(Arg(w, i, 1));
    if (!target) return detail = "no object '" + Arg(w, i, 1) + "'", false;
    double metres = 0.5;
    // The distance may be left out, which keeps the default. A word that is given but does not
    // parse makes the condition malformed instead of falling back to the default.
    if (!Arg(w, i, 2).empty() && !ParseSeconds(Arg(w, i, 2), metres)) return r.Malformed(detail, "boy-near OBJECT [METRES]");
    ReferenceManager* registry = ReferenceManager::Instance.Get();
    // The size is checked before index 1 is read, and the entry itself may be empty, so `boy` is
    // null without a registry, with fewer than two player objects or with an empty reference.
    engine::GameObject* boy = registry && registry->playerObject.size() >= 2 ? registry->playerObject[1].Get() : nullptr;
    if (!boy) return detail = "no boy", false;
    // A straight line in three dimensions, so height counts: 3 m across and 4 m up is 5 m.
    const float distance = glm::distance(boy->GetTransform().GetPosition(), target->GetTransform().GetPosition());
    detail = fmt::format("the boy is {:.2f} m away", distance);
    return distance <= metres;
  });

  runner.AddCondition("app-open", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    KVZ_Admob* d = Driver(r);
    if (!d) return detail = "no ad driver", false;
    // Two separate questions: whether the driver holds an ad object, and whether its own check
    // says that the ad can be shown. An ad can be held and yet not be showable, and the detail
    // tells the two apart.
    const bool held = static_cast<bool>(d->appOpenAd);
    const bool showable = d->IsAppOpenAdAvailable();
    detail = held ? (showable ? "held, showable" : "held, not showable") : "none held";
    if (Arg(w, i, 1) == "held") return held;
    if (Arg(w, i, 1) == "showable") return showable;
    return r.Malformed(detail, "app-open held|showable");
  });
}

}  // namespace runner
