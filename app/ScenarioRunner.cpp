#include "ScenarioRunner.h"

#include "EnumNames.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/controller/FirstPersonController.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ReferenceManager.h"

namespace runner {
namespace {

constexpr double kDefaultWaitTimeout = 30.0;
constexpr double kWalkTimeout = 90.0;

bool ParseInt(const std::string& text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && out >= 0.0 && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

std::string LabelTextOf(engine::GameObject& object) {
  if (auto* label = object.GetComponent<engine::TextLabel>()) return label->text;
  return {};
}

}  // namespace

ScenarioRunner::ScenarioRunner(engine::World& world, std::FILE* out) : world_(world), transcript_(out) {
  logSink_ = engine::Log::AddSink([this](const engine::LogEntry& e) { log_.push_back(e.text); });
}

ScenarioRunner::~ScenarioRunner() { engine::Log::RemoveSink(logSink_); }

void ScenarioRunner::Frame() {
  world_.Step();
  transcript_.Observe(world_);
}

bool ScenarioRunner::WaitFor(double seconds) {
  const double startGame = world_.GetTime().GetTime();
  const double startReal = world_.GetTime().GetRealtime();
  while (true) {
    const bool frozen = world_.GetTime().GetTimeScale() <= 0.0f;
    const double elapsed = frozen ? world_.GetTime().GetRealtime() - startReal : world_.GetTime().GetTime() - startGame;
    if (elapsed + 1e-9 >= seconds) return true;
    if (world_.GetTime().GetRealtime() - startReal > seconds * 100.0 + 60.0) return false;
    Frame();
  }
}

bool ScenarioRunner::Fail(const ScenarioStep& step, const std::string& message) {
  failure_ = fmt::format("line {}: {}: {}", step.line, step.text, message);
  transcript_.Note(world_, "FAILED " + failure_);
  return false;
}

engine::GameObject* ScenarioRunner::FindObject(const std::string& name) const {
  if (name.find('/') != std::string::npos) return world_.Find(name);
  engine::GameObject* inactive = nullptr;
  for (engine::GameObject* root : world_.RootObjects()) {
    std::vector<engine::GameObject*> stack{root};
    while (!stack.empty()) {
      engine::GameObject* o = stack.back();
      stack.pop_back();
      if (o->GetName() == name) {
        if (o->ActiveInHierarchy()) return o;
        if (!inactive) inactive = o;
      }
      const auto& children = o->GetTransform().Children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
    }
  }
  return inactive;
}

engine::GameObject* ScenarioRunner::Boy() const {
  ReferenceManager* registry = ReferenceManager::Instance.Get();
  if (!registry || registry->playerObject.size() < 2) return nullptr;
  return registry->playerObject[1].Get();
}

bool ScenarioRunner::Evaluate(const std::vector<std::string>& w, std::size_t i, std::string& detail) {
  if (i >= w.size()) {
    detail = "missing condition";
    return false;
  }
  const std::string& what = w[i];
  const auto arg = [&](std::size_t k) -> const std::string& {
    static const std::string empty;
    return i + k < w.size() ? w[i + k] : empty;
  };
  ReferenceManager* registry = ReferenceManager::Instance.Get();
  if (what == "not") {
    std::string inner;
    const bool held = Evaluate(w, i + 1, inner);
    detail = held ? "it holds: " + inner : inner;
    return !held;
  }
  if (what == "panel") {
    const auto wanted = EnumValue<CanvasStates>(arg(1));
    if (!wanted) return detail = "unknown panel '" + arg(1) + "'", false;
    if (!registry || !registry->gamePlayCanvasManager) return detail = "no in-level canvas", false;
    const CanvasStates shown = registry->gamePlayCanvasManager->currentState;
    detail = "panel " + EnumName(shown);
    return shown == *wanted;
  }
  if (what == "screen") {
    const auto wanted = EnumValue<CanvasStats>(arg(1));
    if (!wanted) return detail = "unknown screen '" + arg(1) + "'", false;
    if (!CanvasScriptSplash::instance) return detail = "no splash canvas", false;
    const CanvasStats shown = CanvasScriptSplash::instance->currentStats;
    detail = "screen " + EnumName(shown);
    return shown == *wanted;
  }
  if (what == "objective") {
    int wanted = 0;
    if (!ParseInt(arg(1), wanted)) return detail = "objective needs a number", false;
    if (!ReferenceManager::CurrentLevelScript) return detail = "no level is running", false;
    const int index = ReferenceManager::CurrentLevelScript->currentObjectiveIndex;
    detail = fmt::format("objective {}", index);
    return index == wanted;
  }
  if (what == "scene") {
    int wanted = -1;
    if (!ParseInt(arg(1), wanted)) wanted = world_.Scenes().BuildIndexOf(arg(1));
    const int active = world_.Scenes().ActiveSceneIndex();
    detail = fmt::format("scene {}", active);
    return active == wanted && wanted >= 0;
  }
  if (what == "text") {
    engine::GameObject* object = FindObject(arg(1));
    if (!object) return detail = "no object '" + arg(1) + "'", false;
    const std::string text = LabelTextOf(*object);
    detail = fmt::format("text \"{}\"", text);
    return text == arg(2);
  }
  if (what == "inventory") {
    std::vector<std::string> wanted(w.begin() + static_cast<long>(i) + 1, w.end());
    std::vector<std::string> names;
    if (registry && registry->pickableManager)
      for (const auto& item : registry->pickableManager->interactables)
        if (IInteractable* it = item.Get()) names.push_back(it->GetItsName());
    detail = fmt::format("inventory [{}]", fmt::join(names, ", "));
    return names == wanted;
  }
  if (what == "log") {
    for (const auto& line : log_)
      if (line == arg(1)) return true;
    detail = "no such log line";
    return false;
  }
  if (what == "level") {
    int wanted = 0;
    if (!ParseInt(arg(1), wanted)) return detail = "level needs a number", false;
    if (!SaveAndLoadSystem::Instance) return detail = "no save service", false;
    const int level = SaveAndLoadSystem::Instance->saveData.currentLevel;
    detail = fmt::format("level {}", level);
    return level == wanted;
  }
  if (what == "active" || what == "inactive") {
    engine::GameObject* object = FindObject(arg(1));
    if (!object) return detail = "no object '" + arg(1) + "'", false;
    detail = object->ActiveInHierarchy() ? "active" : "inactive";
    return object->ActiveInHierarchy() == (what == "active");
  }
  detail = "unknown condition '" + what + "'";
  return false;
}

bool ScenarioRunner::RunStep(const ScenarioStep& step) {
  const auto& a = step.args;
  const std::string& verb = step.verb;
  auto object = [&](std::size_t k) -> engine::GameObject* { return k < a.size() ? FindObject(a[k]) : nullptr; };

  if (verb == "start-level") {
    int level = 0;
    if (a.size() != 1 || !ParseInt(a[0], level)) return Fail(step, "start-level needs a level index");
    SaveData data;
    data.currentLevel = level;
    const std::string error = engine::files::WriteAllTextAtomic(world_.DataDir() / SaveAndLoadSystem::kFileName, SaveAndLoadSystem::Serialize(data));
    return error.empty() ? true : Fail(step, error);
  }
  if (verb == "load-scene") {
    if (a.size() != 1) return Fail(step, "load-scene needs a scene");
    int index = -1;
    if (!ParseInt(a[0], index)) index = world_.Scenes().BuildIndexOf(a[0]);
    if (index < 0) return Fail(step, "no scene '" + a[0] + "'");
    if (!sceneLoaded_) {
      if (!world_.Scenes().LoadSceneNow(index)) return Fail(step, world_.Scenes().LastError());
      sceneLoaded_ = true;
      transcript_.Observe(world_);
      return true;
    }
    world_.Scenes().LoadScene(index);
    Frame();
    return true;
  }
  if (verb == "wait") {
    double seconds = 0;
    if (a.size() != 1 || !ParseSeconds(a[0], seconds)) return Fail(step, "wait needs seconds");
    return WaitFor(seconds) ? true : Fail(step, "time does not advance");
  }
  if (verb == "wait-until") {
    std::vector<std::string> words = a;
    double timeout = kDefaultWaitTimeout;
    if (words.size() >= 2 && words[words.size() - 2] == "timeout") {
      if (!ParseSeconds(words.back(), timeout)) return Fail(step, "timeout needs seconds");
      words.resize(words.size() - 2);
    }
    const double start = world_.GetTime().GetRealtime();
    std::string detail;
    while (!Evaluate(words, 0, detail)) {
      if (world_.GetTime().GetRealtime() - start > timeout) return Fail(step, fmt::format("still not after {} s ({})", timeout, detail));
      Frame();
    }
    return true;
  }
  if (verb == "expect") {
    std::string detail;
    return Evaluate(a, 0, detail) ? true : Fail(step, detail);
  }
  if (verb == "network") {
    if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return Fail(step, "network on|off");
    engine::Device::Get().SetReachability(a[0] == "on" ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                       : engine::NetworkReachability::NotReachable);
    return true;
  }
  if (verb == "background" || verb == "foreground") {
    world_.SetApplicationPaused(verb == "background");
    transcript_.Note(world_, verb == "background" ? "App: background" : "App: foreground");
    return true;
  }
  if (verb == "walk-to" || verb == "head-to" || verb == "look-at") {
    engine::GameObject* target = object(0);
    if (!target) return Fail(step, "no object '" + (a.empty() ? std::string() : a[0]) + "'");
    engine::GameObject* boy = Boy();
    auto* controller = boy ? boy->GetComponent<engine::FirstPersonController>() : nullptr;
    if (!controller) return Fail(step, "the boy has no controller");
    const glm::vec3 point = target->GetTransform().GetPosition();
    if (verb == "look-at") {
      controller->LookAt(point);
      Frame();
      return true;
    }
    double within = 0.6;
    if (a.size() > 1 && !ParseSeconds(a[1], within)) return Fail(step, "walk-to distance must be a number");
    controller->WalkTo(point, static_cast<float>(within));
    if (verb == "head-to") {
      Frame();
      return true;
    }
    const double start = world_.GetTime().GetTime();
    Frame();
    while (controller->IsWalking()) {
      if (world_.GetTime().GetTime() - start > kWalkTimeout) return Fail(step, "the boy did not arrive");
      Frame();
    }
    if (!controller->HasArrived()) return Fail(step, "the boy could not reach it");
    transcript_.Note(world_, "Boy at " + a[0]);
    return true;
  }
  if (verb == "press" || verb == "release" || verb == "tap") {
    engine::GameObject* control = object(0);
    if (!control) return Fail(step, "no control '" + (a.empty() ? std::string() : a[0]) + "'");
    auto& ui = world_.GetSystem<engine::UiSystem>();
    if (verb == "release") {
      ui.ReleasePointer(0, control);
    } else if (!(verb == "press" ? ui.PressControl(*control) : ui.Tap(*control))) {
      return Fail(step, "the control is not shown");
    }
    Frame();
    return true;
  }
  if (verb == "click") {
    engine::GameObject* control = object(0);
    auto* button = control ? control->GetComponent<engine::Button>() : nullptr;
    if (!button) return Fail(step, "no button '" + (a.empty() ? std::string() : a[0]) + "'");
    if (!control->ActiveInHierarchy()) return Fail(step, "the button is not shown");
    world_.GetSystem<engine::UiSystem>().Click(*button);
    Frame();
    return true;
  }
  if (verb == "call") {
    engine::GameObject* target = object(0);
    if (!target || a.size() != 2) return Fail(step, "call <object> <Method>");
    for (const auto& c : target->Components())
      if (engine::TypeRegistry::Instance().InvokeMethod(*c, a[1])) {
        Frame();
        return true;
      }
    return Fail(step, "no component of it has a method '" + a[1] + "'");
  }
  return Fail(step, "unknown step '" + verb + "'");
}

bool ScenarioRunner::Run(const Scenario& scenario) {
  transcript_.Note(world_, "Scenario: " + scenario.name);
  for (const ScenarioStep& step : scenario.steps) {
    if (!RunStep(step)) return false;
  }
  transcript_.Note(world_, "Scenario passed");
  return true;
}

}  // namespace runner
