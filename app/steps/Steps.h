#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace runner {

class ScenarioRunner;

// Each step module registers its verbs, conditions and observers with the runner.
void RegisterCoreSteps(ScenarioRunner& runner);       // scenes, time, input, log, objects
void RegisterAppShellSteps(ScenarioRunner& runner);   // splash canvas, save file
void RegisterLevelPlaySteps(ScenarioRunner& runner);  // the boy, panels, objectives, inventory
void RegisterMaxConsentSteps(ScenarioRunner& runner);  // the second ad SDK, the consent form
void RegisterObjectSteps(ScenarioRunner& runner);  // any registered field, method or component; poses, widgets, sound, browser
void RegisterAdsSteps(ScenarioRunner& runner);        // the ad network, ads on screen, floors, banners
void RegisterRemoteConfigSteps(ScenarioRunner& runner);  // configuration source, fetches, analytics
// Prints every analytics event in the transcript as it is sent (the runner's --analytics).
void ShowAnalytics(ScenarioRunner& runner);

// Calls every module's registration, in the order above.
void RegisterAllSteps(ScenarioRunner& runner);

// Helpers shared by the modules.
bool ParseInt(const std::string& text, int& out);
// A finite, non-negative number of seconds.
bool ParseSeconds(const std::string& text, double& out);
// The longest a step may spend (a `wait`, a `wait-until` time-out): one hour, so that a
// mistyped or hostile number ends the run with an error instead of never; and the most
// frames a step may run (an hour at 1/60 s).
constexpr double kMaxWaitSeconds = 3600.0;
constexpr int kMaxWaitFrames = 216000;
// Seconds from 0 to kMaxWaitSeconds.
bool ParseWaitSeconds(const std::string& text, double& out);
// Any finite number.
bool ParseNumber(const std::string& text, double& out);
// The word at words[first + k], or an empty text past the end.
const std::string& Arg(const std::vector<std::string>& words, std::size_t first, std::size_t k);

}  // namespace runner
