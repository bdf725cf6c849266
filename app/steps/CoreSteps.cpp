// Steps and conditions of the engine itself: scenes, time, input, the log, objects.

#include <fmt/format.h>

#include "ScenarioRunner.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "steps/Steps.h"

namespace runner {
namespace {

constexpr double kDefaultWaitTimeout = 30.0;

// The word at words[first + k], or an empty text past the end.
const std::string& Arg(const std::vector<std::string>& words, std::size_t first, std::size_t k) {
  static const std::string empty;
  return first + k < words.size() ? words[first + k] : empty;
}

std::string LabelTextOf(engine::GameObject& object) {
  if (auto* label = object.GetComponent<engine::TextLabel>()) return label->text;
  return {};
}

engine::GameObject* ObjectArg(ScenarioRunner& r, const ScenarioStep& step, std::size_t k) {
  return k < step.args.size() ? r.FindObject(step.args[k]) : nullptr;
}

std::string NameArg(const ScenarioStep& step, std::size_t k) { return k < step.args.size() ? step.args[k] : std::string(); }

}  // namespace

void RegisterCoreSteps(ScenarioRunner& runner) {
  runner.AddStep("load-scene", [](ScenarioRunner& r, const ScenarioStep& step) {
    const auto& a = step.args;
    if (a.size() != 1) return r.Fail(step, "load-scene needs a scene");
    auto& scenes = r.World().Scenes();
    int index = -1;
    if (!ParseInt(a[0], index)) index = scenes.BuildIndexOf(a[0]);
    if (index < 0) return r.Fail(step, "no scene '" + a[0] + "'");
    if (!r.SceneLoaded()) {
      if (!scenes.LoadSceneNow(index)) return r.Fail(step, scenes.LastError());
      r.SetSceneLoaded();
      r.GetTranscript().Observe(r.World());
      return true;
    }
    scenes.LoadScene(index);
    r.Frame();
    return true;
  });

  runner.AddStep("wait", [](ScenarioRunner& r, const ScenarioStep& step) {
    double seconds = 0;
    if (step.args.size() != 1 || !ParseSeconds(step.args[0], seconds))
      return r.Fail(step, fmt::format("wait needs seconds from 0 to {}", kMaxScenarioSeconds));
    return r.WaitFor(seconds) ? true : r.Fail(step, "time does not advance");
  });

  runner.AddStep("wait-until", [](ScenarioRunner& r, const ScenarioStep& step) {
    std::vector<std::string> words = step.args;
    double timeout = kDefaultWaitTimeout;
    if (words.size() >= 2 && words[words.size() - 2] == "timeout") {
      if (!ParseSeconds(words.back(), timeout))
        return r.Fail(step, fmt::format("timeout needs seconds from 0 to {}", kMaxScenarioSeconds));
      words.resize(words.size() - 2);
    }
    const double start = r.World().GetTime().GetRealtime();
    std::string detail;
    while (!r.Evaluate(words, 0, detail)) {
      if (r.ConditionInvalid()) return r.Fail(step, detail);
      if (r.World().GetTime().GetRealtime() - start > timeout)
        return r.Fail(step, fmt::format("still not after {} s ({})", timeout, detail));
      r.Frame();
    }
    return true;
  });

  runner.AddStep("expect", [](ScenarioRunner& r, const ScenarioStep& step) {
    std::string detail;
    return r.Evaluate(step.args, 0, detail) ? true : r.Fail(step, detail);
  });

  runner.AddStep("network", [](ScenarioRunner& r, const ScenarioStep& step) {
    const auto& a = step.args;
    if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return r.Fail(step, "network on|off");
    r.World().GetSystem<engine::Device>().SetReachability(a[0] == "on" ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                                       : engine::NetworkReachability::NotReachable);
    return true;
  });

  auto pause = [](ScenarioRunner& r, const ScenarioStep& step) {
    const bool background = step.verb == "background";
    r.World().SetApplicationPaused(background);
    r.GetTranscript().Note(r.World(), background ? "App: background" : "App: foreground");
    return true;
  };
  runner.AddStep("background", pause);
  runner.AddStep("foreground", pause);

  auto pointer = [](ScenarioRunner& r, const ScenarioStep& step) {
    engine::GameObject* control = ObjectArg(r, step, 0);
    if (!control) return r.Fail(step, "no control '" + NameArg(step, 0) + "'");
    auto& ui = r.World().GetSystem<engine::UiSystem>();
    if (step.verb == "release") {
      ui.ReleasePointer(0, control);
    } else if (!(step.verb == "press" ? ui.PressControl(*control) : ui.Tap(*control))) {
      return r.Fail(step, "the control is not shown");
    }
    r.Frame();
    return true;
  };
  runner.AddStep("press", pointer);
  runner.AddStep("release", pointer);
  runner.AddStep("tap", pointer);

  runner.AddStep("click", [](ScenarioRunner& r, const ScenarioStep& step) {
    engine::GameObject* control = ObjectArg(r, step, 0);
    auto* button = control ? control->GetComponent<engine::Button>() : nullptr;
    if (!button) return r.Fail(step, "no button '" + NameArg(step, 0) + "'");
    if (!control->ActiveInHierarchy()) return r.Fail(step, "the button is not shown");
    r.World().GetSystem<engine::UiSystem>().Click(*button);
    r.Frame();
    return true;
  });

  runner.AddStep("call", [](ScenarioRunner& r, const ScenarioStep& step) {
    engine::GameObject* target = ObjectArg(r, step, 0);
    if (!target || step.args.size() != 2) return r.Fail(step, "call <object> <Method>");
    for (const auto& c : target->Components())
      if (engine::TypeRegistry::Instance().InvokeMethod(*c, step.args[1])) {
        r.Frame();
        return true;
      }
    return r.Fail(step, "no component of it has a method '" + step.args[1] + "'");
  });

  runner.AddCondition("not", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    std::string inner;
    const bool held = r.Evaluate(w, i + 1, inner);
    detail = held ? "it holds: " + inner : inner;
    return !held;
  });

  runner.AddCondition("scene", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    auto& scenes = r.World().Scenes();
    int wanted = -1;
    if (!ParseInt(Arg(w, i, 1), wanted)) wanted = scenes.BuildIndexOf(Arg(w, i, 1));
    const int active = scenes.ActiveSceneIndex();
    detail = fmt::format("scene {}", active);
    return active == wanted && wanted >= 0;
  });

  runner.AddCondition("text", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    engine::GameObject* object = r.FindObject(Arg(w, i, 1));
    if (!object) return detail = "no object '" + Arg(w, i, 1) + "'", false;
    const std::string text = LabelTextOf(*object);
    detail = fmt::format("text \"{}\"", text);
    return text == Arg(w, i, 2);
  });

  runner.AddCondition("log", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    for (const auto& line : r.LogLines())
      if (line == Arg(w, i, 1)) return true;
    detail = "no such log line";
    return false;
  });

  auto activity = [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    engine::GameObject* object = r.FindObject(Arg(w, i, 1));
    if (!object) return detail = "no object '" + Arg(w, i, 1) + "'", false;
    detail = object->ActiveInHierarchy() ? "active" : "inactive";
    return object->ActiveInHierarchy() == (w[i] == "active");
  };
  runner.AddCondition("active", activity);
  runner.AddCondition("inactive", activity);
}

}  // namespace runner
