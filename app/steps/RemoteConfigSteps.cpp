// Steps and conditions of remote configuration and analytics: the configuration source,
// scripted fetch failures, the dependency status, the platform kind, the configuration
// store, stored preferences and the events the two analytics services received.

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "EnumNames.h"
#include "ScenarioRunner.h"
#include "engine/core/JsonText.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Files.h"
#include "engine/device/Preferences.h"
#include "engine/services/analytics/PrimaryAnalytics.h"
#include "engine/services/analytics/SecondaryAnalytics.h"
#include "engine/services/core/ServiceCore.h"
#include "engine/services/remote_config/RemoteConfig.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/remote_config_analytics/FirebaseRemoteConfig.h"
#include "steps/Steps.h"

namespace runner {
namespace {

using engine::services::PrimaryAnalytics;
using engine::services::SecondaryAnalytics;

// The scenario's own configuration document (remote-config-set / -remove), in the data folder.
constexpr const char* kScenarioDocument = "remote_config_scenario.json";

// The position `first` is that of the condition's keyword, so k = 1 is its first argument. For the
// words {"config", "adTimer"} with first 0 and k 2, the test 2 < 2 fails and the shared empty text
// comes back, so a word left out compares as empty instead of being read past the end.
const std::string& Word(const std::vector<std::string>& words, std::size_t first, std::size_t k) {
  static const std::string empty;
  return first + k < words.size() ? words[first + k] : empty;
}

// Gives the spelling a scenario writes; std::to_string on a bool would give 1 or 0.
std::string Flag(bool b) { return b ? "true" : "false"; }

// The configuration store's fields by name, as text.
const std::map<std::string, std::function<std::string()>, std::less<>>& ConfigFields() {
  using G = GlobalConstant;
  // The map is built once, on first use, so it holds functions rather than values: each call reads
  // the field as it is at that moment. A new field needs an entry here before the `config`
  // condition can find it.
  static const std::map<std::string, std::function<std::string()>, std::less<>> fields{
      {"adTimer", [] { return std::to_string(G::adTimer); }},
      {"isLogger", [] { return Flag(G::isLogger); }},
      {"AdsON", [] { return Flag(G::AdsON); }},
      {"ShowAppOpen", [] { return Flag(G::ShowAppOpen); }},
      {"ISMAXON", [] { return Flag(G::ISMAXON); }},
      {"KVZ_Admob_Inter_IdHigh", [] { return G::KVZ_Admob_Inter_IdHigh; }},
      {"MoreGamesLink", [] { return G::MoreGamesLink; }},
      {"KVZ_Admob_Inter_IdMid", [] { return G::KVZ_Admob_Inter_IdMid; }},
      {"KVZ_Admob_Inter_IdLow", [] { return G::KVZ_Admob_Inter_IdLow; }},
      {"KVZ_Admob_Rewarded_Id_Mid", [] { return G::KVZ_Admob_Rewarded_Id_Mid; }},
      {"KVZ_Admob_Rewarded_Id_High", [] { return G::KVZ_Admob_Rewarded_Id_High; }},
      {"KVZ_Admob_Rewarded_Id_Simple", [] { return G::KVZ_Admob_Rewarded_Id_Simple; }},
      {"KVZ_Admob_AppOpen_Id_Low", [] { return G::KVZ_Admob_AppOpen_Id_Low; }},
      {"KVZ_Admob_AppOpen_Id_Mid", [] { return G::KVZ_Admob_AppOpen_Id_Mid; }},
      {"KVZ_Admob_AppOpen_IdHigh", [] { return G::KVZ_Admob_AppOpen_IdHigh; }},
      {"KVZ_Admob_Banner_Simple", [] { return G::KVZ_Admob_Banner_Simple; }},
      {"KVZ_Admob_Banner_MID", [] { return G::KVZ_Admob_Banner_MID; }},
      {"KVZ_Admob_Banner_HIGH", [] { return G::KVZ_Admob_Banner_HIGH; }},
      {"adPriority", [] { return EnumName(G::adPriority); }},
      {"MaxSdkKey", [] { return G::MaxSdkKey; }},
      {"InterstitialAdUnitId", [] { return G::InterstitialAdUnitId; }},
      {"RewardedAdUnitId", [] { return G::RewardedAdUnitId; }},
      {"RateUsLink", [] { return G::RateUsLink(); }},
      {"PrivacyPoliciesLInk", [] { return G::PrivacyPoliciesLInk(); }},
  };
  return fields;
}

// An event without parameters is its bare name; otherwise the parameters follow in the order sent,
// as in "start (level=3, mode=easy)". The same name=value form is what the `analytics` condition
// compares.
std::string Describe(const engine::services::PrimaryEvent& e) {
  std::vector<std::string> parameters;
  for (const auto& p : e.parameters) parameters.push_back(p.name + "=" + p.ValueText());
  return parameters.empty() ? e.name : fmt::format("{} ({})", e.name, fmt::join(parameters, ", "));
}

// Any kind other than Design is written as a progression, with its status as a number.
std::string Describe(const engine::services::SecondaryEvent& e) {
  if (e.kind == engine::services::SecondaryEvent::Kind::Design) return "design " + e.name;
  return fmt::format("progression {} {}", e.status, e.progression);
}

// Edits the scenario's configuration document (starting from the embedded default) and
// makes it the source of later fetches.
bool EditDocument(ScenarioRunner& r, const ScenarioStep& step, const std::function<void(nlohmann::json&)>& edit) {
  const auto file = r.World().DataDir() / kScenarioDocument;
  // The first edit starts from the embedded default; later ones start from the file the previous
  // edit wrote, so several set and remove steps add up.
  const auto base = engine::files::Exists(file) ? file : r.World().AssetsDir() / engine::services::kDefaultRemoteConfigSource;
  std::string problem;
  std::optional<nlohmann::json> document = engine::ReadJsonFile(base, problem);
  // The object check has to come before the edit: erasing by key throws on a JSON array, number or
  // text.
  if (!document || !document->is_object()) return r.Fail(step, "cannot read the configuration document " + base.string());
  edit(*document);
  // With the default handler, dump throws on text that is not valid UTF-8; `replace` puts a
  // replacement character there, so an odd byte in a scenario's value cannot end the run with an
  // exception.
  const std::string error = engine::files::WriteAllTextAtomic(file, document->dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
  if (!error.empty()) return r.Fail(step, error);
  // The source changes only after the file is written, so a failed edit leaves the previous source
  // in place.
  engine::services::RemoteConfigDriver(r.World()).SetSource(file.string());
  return true;
}

}  // namespace

void ShowAnalytics(ScenarioRunner& runner) {
  // The counts live in shared pointers because the observer outlives this call. They start at
  // zero, so events already sent before the first pass are printed too.
  auto primarySeen = std::make_shared<std::size_t>(0);
  auto secondarySeen = std::make_shared<std::size_t>(0);
  runner.AddObserver([primarySeen, secondarySeen](ScenarioRunner& r) {
    const auto& primary = r.World().GetSystem<PrimaryAnalytics>().Events();
    // The count is the index of the next event to print: with 3 printed and 5 in the list, this
    // pass prints indexes 3 and 4. Within one pass the primary service's events come first,
    // whatever the order in which the two services received theirs.
    for (; *primarySeen < primary.size(); ++*primarySeen)
      r.GetTranscript().Note(r.World(), "Analytics primary: " + Describe(primary[*primarySeen]));
    const auto& secondary = r.World().GetSystem<SecondaryAnalytics>().Events();
    for (; *secondarySeen < secondary.size(); ++*secondarySeen)
      r.GetTranscript().Note(r.World(), "Analytics secondary: " + Describe(secondary[*secondarySeen]));
  });
}

void RegisterRemoteConfigSteps(ScenarioRunner& runner) {
  // The runner steps frames as fast as it can, but a fetch over the network takes real
  // time: while one is in flight, frames keep pace with the wall clock, so waits and
  // time-outs in game seconds span as much real time as the fetch may need.
  runner.AddObserver([](ScenarioRunner& r) {
    // Sleeps for one frame's game time, so with a fixed step of 1/60 s, 60 such frames last at
    // least one real second. With nothing in flight there is no sleep and frames run at full
    // speed.
    if (engine::services::RemoteConfigDriver(r.World()).InFlight() > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(r.World().Options().fixedStep));
  });

  runner.AddSetupStep("remote-config-source", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 1) return r.Fail(step, "remote-config-source FILE|missing|http://...|https://...");
    // The word "missing" becomes a path in the data folder under a name that no step here writes.
    // Any other argument is passed on as it stands.
    const std::string address = step.args[0] == "missing" ? (r.World().DataDir() / "no_such_remote_config.json").string() : step.args[0];
    engine::services::RemoteConfigDriver(r.World()).SetSource(address);
    return true;
  });

  runner.AddSetupStep("remote-config-set", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 2) return r.Fail(step, "remote-config-set KEY \"VALUE\"");
    // The value is stored as a JSON string even when it looks like a number or a flag: 30 becomes
    // "30". An existing key is overwritten and a new one is added.
    return EditDocument(r, step, [&](nlohmann::json& d) { d[step.args[0]] = step.args[1]; });
  });

  runner.AddSetupStep("remote-config-remove", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 1) return r.Fail(step, "remote-config-remove KEY");
    // Erasing a key that is not there does nothing, so the step still succeeds, writes the
    // document and makes it the source.
    return EditDocument(r, step, [&](nlohmann::json& d) { d.erase(step.args[0]); });
  });

  runner.AddSetupStep("fetch-fails", [](ScenarioRunner& r, const ScenarioStep& step) {
    using engine::services::FetchOutcome;
    const auto& a = step.args;
    engine::services::RemoteConfigDriver driver(r.World());
    int seconds = 0;
    if (a.size() == 1 && a[0] == "error") {
      driver.FailNextFetch(FetchOutcome::Error);
    } else if (a.size() == 1 && a[0] == "invalid") {
      driver.FailNextFetch(FetchOutcome::Invalid);
    } else if (a.size() == 1 && a[0] == "pending") {
      // The word counts are exact, so "pending 5" falls through to the usage error.
      driver.FailNextFetch(FetchOutcome::Pending);
    } else if (a.size() == 2 && a[0] == "throttled" && ParseInt(a[1], seconds) && seconds >= 0) {
      driver.FailNextFetch(FetchOutcome::Throttled, std::chrono::seconds(seconds));
    } else {
      return r.Fail(step, "fetch-fails error|invalid|pending|throttled SECONDS");
    }
    return true;
  });

  runner.AddSetupStep("dependency-status", [](ScenarioRunner& r, const ScenarioStep& step) {
    engine::services::ServiceCoreDriver driver(r.World());
    // This word is taken before the name lookup because it scripts a failure of the check itself,
    // not a status the check reports.
    if (step.args.size() == 1 && step.args[0] == "fails") {
      driver.FailDependencyCheck("scripted by the scenario");
      return true;
    }
    // A wrong number of arguments gives an empty status, so it shares the error for an unknown
    // name.
    const auto status = step.args.size() == 1 ? engine::services::DependencyStatusFromName(step.args[0]) : std::nullopt;
    if (!status) return r.Fail(step, "dependency-status Available|UnavailableOther|...|fails");
    driver.SetDependencyStatus(*status);
    return true;
  });

  runner.AddSetupStep("platform", [](ScenarioRunner& r, const ScenarioStep& step) {
    static const std::map<std::string, engine::RuntimePlatform, std::less<>> kPlatforms{
        {"Android", engine::RuntimePlatform::Android},
        {"IPhonePlayer", engine::RuntimePlatform::IPhonePlayer},
        {"WindowsEditor", engine::RuntimePlatform::WindowsEditor},
        {"Desktop", engine::RuntimePlatform::Desktop}};
    // A wrong number of arguments also yields end(), so one test covers both errors. Names match
    // exactly: "android" is refused.
    const auto it = step.args.size() == 1 ? kPlatforms.find(step.args[0]) : kPlatforms.end();
    if (it == kPlatforms.end()) return r.Fail(step, "platform Android|IPhonePlayer|WindowsEditor|Desktop");
    r.World().GetSystem<engine::Device>().SetPlatform(it->second);
    return true;
  });

  runner.AddSetupStep("logger", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 1 || (step.args[0] != "on" && step.args[0] != "off")) return r.Fail(step, "logger on|off");
    // This is a static field of the configuration store, not part of the world; `config isLogger`
    // reads the same one.
    GlobalConstant::isLogger = step.args[0] == "on";
    return true;
  });

  runner.AddCondition("config", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto it = ConfigFields().find(Word(w, i, 1));
    // An unknown field name is reported as a malformed condition, which keeps a typing mistake
    // apart from a value that merely differs.
    if (it == ConfigFields().end()) return r.Malformed(detail, "no configuration field '" + Word(w, i, 1) + "'");
    const std::string value = it->second();
    // Filled in before the comparison, so a condition that does not hold can still tell the actual
    // value.
    detail = fmt::format("{} is \"{}\"", it->first, value);
    // The priority may be given by name or by number: an enumerator with the value 2 matches both
    // its name and "2".
    if (it->first == "adPriority" && Word(w, i, 2) == std::to_string(static_cast<int>(GlobalConstant::adPriority))) return true;
    return value == Word(w, i, 2);
  });

  runner.AddCondition("preference", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto& prefs = r.World().GetSystem<engine::Preferences>();
    const std::string& key = Word(w, i, 1);
    if (!prefs.HasKey(key)) return detail = "no stored preference '" + key + "'", false;
    // The integer's text is handed over as the fallback for the string, so either kind of
    // preference is compared as text.
    const std::string value = prefs.GetString(key, std::to_string(prefs.GetInt(key)));
    detail = fmt::format("preference {} is \"{}\"", key, value);
    // Without a value the stored key alone is enough: {"preference", "coins"} at i = 0 gives 2 >=
    // 2, which is true. The `config` condition differs, as there a missing value means empty.
    return i + 2 >= w.size() || value == w[i + 2];
  });

  runner.AddCondition("analytics", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const std::string& service = Word(w, i, 1);
    const std::string& name = Word(w, i, 2);
    if (service == "primary") {
      // All words after the event name are wanted parameters. The min keeps the start within the
      // list when the name itself is left out, since an iterator beyond end() is not allowed.
      const std::vector<std::string> wanted(w.begin() + static_cast<std::ptrdiff_t>(std::min(i + 3, w.size())), w.end());
      for (const auto& e : r.World().GetSystem<PrimaryAnalytics>().Events()) {
        if (e.name != name) continue;
        if (wanted.empty()) return true;
        std::vector<std::string> seen;
        for (const auto& p : e.parameters) seen.push_back(p.name + "=" + p.ValueText());
        // The lists must be equal in length and order: an event sent with a=1 and b=2 matches
        // neither "a=1" alone nor "b=2 a=1".
        if (seen == wanted) return true;
        // The search goes on, as a later event of the same name may match; if none does, the text
        // describes the last one seen.
        detail = "sent as " + Describe(e);
      }
      // Keeps the text about an event of that name with other parameters, which says more than
      // this one.
      if (detail.empty()) detail = "no primary event " + name;
      return false;
    }
    if (service == "secondary") {
      // Design events are matched by name alone; progression events have their own condition
      // below.
      for (const auto& e : r.World().GetSystem<SecondaryAnalytics>().Events())
        if (e.kind == engine::services::SecondaryEvent::Kind::Design && e.name == name) return true;
      detail = "no secondary design event " + name;
      return false;
    }
    detail = "analytics primary|secondary NAME ...";
    return false;
  });

  runner.AddCondition("analytics-progression", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    int status = 0;
    if (!ParseInt(Word(w, i, 1), status)) return r.Malformed(detail, "analytics-progression STATUS TEXT");
    // Searches every event the service lists, not just the latest, so an earlier match is enough.
    for (const auto& e : r.World().GetSystem<SecondaryAnalytics>().Events())
      if (e.kind == engine::services::SecondaryEvent::Kind::Progression && e.status == status && e.progression == Word(w, i, 2))
        return true;
    detail = "no such progression event";
    return false;
  });

  runner.AddCondition("user-property", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto& properties = r.World().GetSystem<PrimaryAnalytics>().UserProperties();
    const auto it = properties.find(Word(w, i, 1));
    // A property that was never set is false even when no value is given, which sets it apart from
    // one set to an empty text.
    if (it == properties.end()) return detail = "no user property '" + Word(w, i, 1) + "'", false;
    detail = fmt::format("user property {} is \"{}\"", it->first, it->second);
    return it->second == Word(w, i, 2);
  });

  runner.AddCondition("remote-config", [](ScenarioRunner&, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    // The state is static, so the world is not needed; it is compared by its enumerator's name.
    const std::string state = EnumName(FirebaseRemoteConfig::chainState);
    detail = "the chain is " + state;
    return state == Word(w, i, 1);
  });
}

}  // namespace runner
