// Steps and conditions of the app shell: the splash canvas, the save file and the sound
// service.

#include <fmt/format.h>

#include "EnumNames.h"
#include "ScenarioRunner.h"
#include "engine/core/World.h"
#include "engine/device/Files.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/app_shell/SoundManager.h"
#include "steps/Steps.h"

namespace runner {

// Registers one step that writes the save file and three conditions that read the app's live
// services through their static instances. A condition whose argument cannot be read reports it
// through Malformed, while a service that does not exist yet gives a plain false with a detail.
// Each condition leaves what it saw in detail, which the steps in CoreSteps.cpp put into their
// failure messages.
void RegisterAppShellSteps(ScenarioRunner& runner) {
  runner.AddSetupStep("start-level", [](ScenarioRunner& r, const ScenarioStep& step) {
    int level = 0;
    if (step.args.size() != 1 || !ParseInt(step.args[0], level)) return r.Fail(step, "start-level needs a level index");
    // Only currentLevel is set, so the step replaces the whole file: every other field is written
    // with the value a new SaveData has.
    SaveData data;
    data.currentLevel = level;
    const std::string error =
        engine::files::WriteAllTextAtomic(r.World().DataDir() / SaveAndLoadSystem::kFileName, SaveAndLoadSystem::Serialize(data));
    return error.empty() ? true : r.Fail(step, error);
  });

  runner.AddCondition("screen", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const std::string name = i + 1 < w.size() ? w[i + 1] : std::string();
    const auto wanted = EnumValue<CanvasStats>(name);
    if (!wanted) return r.Malformed(detail, "unknown screen '" + name + "'");
    if (!CanvasScriptSplash::instance) return detail = "no splash canvas", false;
    const CanvasStats shown = CanvasScriptSplash::instance->currentStats;
    detail = "screen " + EnumName(shown);
    return shown == *wanted;
  });

  runner.AddCondition("level", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    int wanted = 0;
    if (i + 1 >= w.size() || !ParseInt(w[i + 1], wanted)) return r.Malformed(detail, "level needs a number");
    if (!SaveAndLoadSystem::Instance) return detail = "no save service", false;
    // This is the level held in memory by the service, not the one in the file, so writing the
    // file with start-level does not by itself change the answer.
    const int level = SaveAndLoadSystem::Instance->saveData.currentLevel;
    detail = fmt::format("level {}", level);
    return level == wanted;
  });

  // muted SFX|Background: the sound service's switch of that type is on.
  runner.AddCondition("muted", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto type = EnumValue<Quillmere::SoundType>(Arg(w, i, 1));
    if (!type) return r.Malformed(detail, "muted SFX|Background");
    Quillmere::SoundManager* service = Quillmere::SoundManager::instance.Get();
    if (!service) return detail = "no sound service", false;
    // The switch is chosen by type: SFX asks IsSFXMuted, and any other parsed type asks IsBGMuted.
    const bool muted = *type == Quillmere::SoundType::SFX ? service->IsSFXMuted() : service->IsBGMuted();
    detail = muted ? "muted" : "not muted";
    return muted;
  });
}

}  // namespace runner
