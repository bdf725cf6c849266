#pragma once

#include <string>

namespace runner {

class ScenarioRunner;

// Each step module registers its verbs, conditions and observers with the runner.
void RegisterCoreSteps(ScenarioRunner& runner);       // scenes, time, input, log, objects
void RegisterAppShellSteps(ScenarioRunner& runner);   // splash canvas, save file
void RegisterLevelPlaySteps(ScenarioRunner& runner);  // the boy, panels, objectives, inventory
void RegisterMaxConsentSteps(ScenarioRunner& runner);  // the second ad SDK, the consent form

// Calls every module's registration, in the order above.
void RegisterAllSteps(ScenarioRunner& runner);

// Helpers shared by the modules.
bool ParseInt(const std::string& text, int& out);
// The most seconds a scenario may give anywhere (a wait, a time-out, a delay): one hour,
// so that a mistyped or hostile number ends the run with an error instead of never.
constexpr double kMaxScenarioSeconds = 3600.0;
// A number of seconds from 0 to kMaxScenarioSeconds, written as a plain decimal number
// (read the same way in every locale; the whole text must be the number).
bool ParseSeconds(const std::string& text, double& out);

}  // namespace runner
