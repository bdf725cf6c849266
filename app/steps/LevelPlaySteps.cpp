// Steps and conditions of level play: the boy's walks and looks, the in-level panels,
// the objective index and the inventory.

#include <fmt/format.h>

#include "EnumNames.h"
#include "ScenarioRunner.h"
#include "engine/controller/FirstPersonController.h"
#include "engine/core/World.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ReferenceManager.h"
#include "steps/Steps.h"

namespace runner {
namespace {

// Limit for a single walk-to, in seconds of the world's clock rather than in frames. head-to
// returns without waiting, so the limit does not apply to it.
constexpr double kWalkTimeout = 90.0;

// Looks the boy up anew on each call, at index 1 of the registry's player list. A missing registry
// or a list shorter than two gives null, which the caller has to check.
engine::GameObject* Boy() {
  ReferenceManager* registry = ReferenceManager::Instance.Get();
  if (!registry || registry->playerObject.size() < 2) return nullptr;
  return registry->playerObject[1].Get();
}


}  // namespace

void RegisterLevelPlaySteps(ScenarioRunner& runner) {
  // One handler serves three verbs and step.verb decides where it stops: look-at after turning,
  // head-to once the walk has begun, walk-to when the walk has ended.
  auto move = [](ScenarioRunner& r, const ScenarioStep& step) {
    const auto& a = step.args;
    engine::GameObject* target = a.empty() ? nullptr : r.FindObject(a[0]);
    if (!target) return r.Fail(step, "no object '" + (a.empty() ? std::string() : a[0]) + "'");
    engine::GameObject* boy = Boy();
    auto* controller = boy ? boy->GetComponent<engine::FirstPersonController>() : nullptr;
    if (!controller) return r.Fail(step, "the boy has no controller");
    // The position is copied once, so a target that moves during the walk is not followed.
    const glm::vec3 point = target->GetTransform().GetPosition();
    if (step.verb == "look-at") {
      controller->LookAt(point);
      r.Frame();
      return true;
    }
    // Stopping distance when the step gives none. look-at has returned by now, so a second word
    // after it is never parsed.
    double within = 0.6;
    if (a.size() > 1 && !ParseSeconds(a[1], within)) return r.Fail(step, "walk-to distance must be a number");
    controller->WalkTo(point, static_cast<float>(within));
    if (step.verb == "head-to") {
      r.Frame();
      return true;
    }
    auto& time = r.World().GetTime();
    const double start = time.GetTime();
    r.Frame();
    // The end of walking is not yet success; HasArrived below tells arrival from a walk that gave
    // up. With a start at 12.0 the step fails at the first check past 102.0.
    while (controller->IsWalking()) {
      if (time.GetTime() - start > kWalkTimeout) return r.Fail(step, "the boy did not arrive");
      r.Frame();
    }
    if (!controller->HasArrived()) return r.Fail(step, "the boy could not reach it");
    r.GetTranscript().Note(r.World(), "Boy at " + a[0]);
    return true;
  };
  runner.AddStep("walk-to", move);
  runner.AddStep("head-to", move);
  runner.AddStep("look-at", move);

  runner.AddCondition("panel", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    // A word that is no CanvasStates name is reported through Malformed, while a missing canvas is
    // an ordinary false result with its reason in detail.
    const auto wanted = EnumValue<CanvasStates>(Arg(w, i, 1));
    if (!wanted) return r.Malformed(detail, "unknown panel '" + Arg(w, i, 1) + "'");
    ReferenceManager* registry = ReferenceManager::Instance.Get();
    if (!registry || !registry->gamePlayCanvasManager) return detail = "no in-level canvas", false;
    const CanvasStates shown = registry->gamePlayCanvasManager->currentState;
    detail = "panel " + EnumName(shown);
    return shown == *wanted;
  });

  runner.AddCondition("objective", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    int wanted = 0;
    if (!ParseInt(Arg(w, i, 1), wanted)) return r.Malformed(detail, "objective needs a number");
    if (!ReferenceManager::CurrentLevelScript) return detail = "no level is running", false;
    const int index = ReferenceManager::CurrentLevelScript->currentObjectiveIndex;
    detail = fmt::format("objective {}", index);
    return index == wanted;
  });

  runner.AddCondition("inventory", [](ScenarioRunner&, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    // Every word after the condition's name is an expected item, so order, count and duplicates
    // all matter: "inventory Key Rope" matches [Key, Rope] but not [Rope, Key]. Without words it
    // holds for an empty inventory, and also when there is no registry or manager, since names
    // then stays empty.
    std::vector<std::string> wanted(w.begin() + static_cast<long>(i) + 1, w.end());
    std::vector<std::string> names;
    ReferenceManager* registry = ReferenceManager::Instance.Get();
    if (registry && registry->pickableManager)
      for (const auto& item : registry->pickableManager->interactables)
        if (IInteractable* it = item.Get()) names.push_back(it->GetItsName());
    detail = fmt::format("inventory [{}]", fmt::join(names, ", "));
    return names == wanted;
  });
}

}  // namespace runner
