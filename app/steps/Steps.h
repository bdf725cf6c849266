#pragma once

#include <string>

namespace runner {

class ScenarioRunner;

// Each step module registers its verbs, conditions and observers with the runner.
void RegisterCoreSteps(ScenarioRunner& runner);       // scenes, time, input, log, objects
void RegisterAppShellSteps(ScenarioRunner& runner);   // splash canvas, save file
void RegisterLevelPlaySteps(ScenarioRunner& runner);  // the boy, panels, objectives, inventory
void RegisterAdsSteps(ScenarioRunner& runner);        // the ad network, ads on screen, floors, banners

// Calls every module's registration, in the order above.
void RegisterAllSteps(ScenarioRunner& runner);

// Helpers shared by the modules.
bool ParseInt(const std::string& text, int& out);
// A finite, non-negative number of seconds.
bool ParseSeconds(const std::string& text, double& out);

}  // namespace runner
