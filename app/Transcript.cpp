/*
 * Compares the world with what was last printed and writes a timestamped line for a difference, so
 * an unchanged state stays silent. The remembered values are reset when the scene instance
 * changes, which lets the new scene announce its state afresh. The splash screen is checked first
 * because it needs no registry; panels, banner, dialogue, catches, objective and inventory are
 * reached through ReferenceManager and are skipped without one. Notes go through the same Print,
 * so both kinds of line keep one order in the stored list and in the output.
 */
#include "Transcript.h"

#include "EnumNames.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/level_play/BoyCaughtEventListener.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/ReferenceManager.h"
#include "game/level_play/Timer.h"
#include "game/common/TextCase.h"

namespace runner {
namespace {

// A missing label reads as an empty text, so callers need no null check of their own.
template <class T>
std::string LabelText(const engine::Ref<T>& label) {
  return label ? label->text : std::string();
}

}  // namespace

void Transcript::Print(engine::World& world, const std::string& text) {
  const std::string line = fmt::format("[{:8.2f}s] {}", world.GetTime().GetTime(), text);
  lines_.push_back(line);
  std::fprintf(out_, "%s\n", line.c_str());
  // Flushed line by line, so a run that is killed still leaves what it had printed.
  std::fflush(out_);
}

void Transcript::Note(engine::World& world, const std::string& text) { Print(world, text); }

void Transcript::Observe(engine::World& world) {
  const int scene = world.Scenes().ActiveSceneIndex();
  const int sceneId = world.Scenes().ActiveSceneId();
  if (sceneId != sceneId_) {
    sceneId_ = sceneId;
    const auto& list = world.Scenes().BuildList();
    const std::string name = scene >= 0 && scene < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(scene)].name : "none";
    Print(world, fmt::format("Scene: {} ({})", name, scene));
    // Without this reset, a reloaded level that opens on the same panel as before would print no
    // Panel line.
    panel_ = screen_ = -1;
    objective_.clear();
    banner_.clear();
    bannerShown_ = false;
    caught_.clear();
    dialogue_.clear();
    inventory_.reset();
  }

  if (auto* splash = CanvasScriptSplash::instance.Get()) {
    const int screen = static_cast<int>(splash->currentStats);
    if (screen != screen_) {
      screen_ = screen;
      Print(world, fmt::format("Screen: {}", EnumName(splash->currentStats)));
    }
  }

  ReferenceManager* registry = ReferenceManager::Instance.Get();
  if (!registry) return;

  if (auto* canvas = registry->gamePlayCanvasManager.Get()) {
    const int panel = static_cast<int>(canvas->currentState);
    if (panel != panel_) {
      panel_ = panel;
      Print(world, fmt::format("Panel: {}", EnumName(canvas->currentState)));
    }
    if (auto* banner = canvas->instructionPanelEventListener.Get()) {
      const bool shown = banner->GetGameObject().ActiveInHierarchy();
      const std::string message = LabelText(banner->tnstructionText);
      // Prints when the banner appears or its text changes while it is up. The same message prints
      // again after the banner has been hidden.
      if (shown && (!bannerShown_ || message != banner_) && !message.empty()) Print(world, fmt::format("Banner: {}", message));
      bannerShown_ = shown;
      banner_ = message;
    }
    if (auto* timer = canvas->timer.Get()) {
      const std::string line = LabelText(timer->dialogueText);
      if (line != dialogue_) {
        dialogue_ = line;
        if (!line.empty()) Print(world, fmt::format("Dialogue: {}", line));
      }
    }
    if (panel_ == static_cast<int>(CanvasStates::Caught))
      if (auto* caught = registry->boyCaughtEventListener.Get()) {
        const std::string reason = LabelText(caught->text);
        if (reason != caught_) {
          caught_ = reason;
          Print(world, fmt::format("Caught: {}", reason));
        }
      }
    // Forgotten on leaving the panel, so a second catch for the same reason is printed again.
    if (panel_ != static_cast<int>(CanvasStates::Caught)) caught_.clear();
  }

  if (auto* panel = registry->objectivePanel.Get()) {
    const std::string shown = LabelText(panel->objectiveText);
    const std::string full = ToUpperCurrentLocale(panel->currentObjective);
    // A partly typed label differs from the full upper-case text, so the line waits until typing
    // is complete.
    if (!full.empty() && shown == full && full != objective_) {
      objective_ = full;
      Print(world, fmt::format("Objective: {}", full));
    }
  }

  if (auto* inventory = registry->pickableManager.Get()) {
    std::vector<std::string> names;
    for (const auto& item : inventory->interactables)
      if (IInteractable* i = item.Get()) names.push_back(i->GetItsName());
    if (!inventory_ || *inventory_ != names) {
      // An inventory that is empty at the first look prints nothing, but one that becomes empty
      // later prints "[]".
      const bool first = !inventory_;
      inventory_ = names;
      if (!first || !names.empty()) Print(world, fmt::format("Inventory: [{}]", fmt::join(names, ", ")));
    }
  }
}

}  // namespace runner
