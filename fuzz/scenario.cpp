// Fuzzes the scenario parser and the evaluation of conditions: the input is a scenario
// file. Its `expect` and `wait-until` conditions are evaluated once each in a world
// without a scene (no step is carried out and no frame runs: evaluation only looks).

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Scenario.h"
#include "ScenarioRunner.h"
#include "engine/core/World.h"
#include "support/game/GameStatics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::Require;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto scenario = runner::ParseScenarioText(text, "fuzzed", error);
  Require(scenario.has_value() == error.empty(), "a scenario either parses or has an error");
  if (!scenario) return 0;
  int line = 0;
  for (const auto& step : scenario->steps) {
    // A verb may be empty (`""`): the runner refuses it as an unknown step.
    Require(step.line > line && !step.text.empty(), "every step comes from a later line that holds it");
    line = step.line;
  }

  testing_support::ResetGameStatics();
  fuzzing::FreshFolder folder;
  engine::WorldOptions options;
  options.assetsDir = QUILLMERE_ASSETS_DIR;
  options.dataDir = folder.Path() / "data";
  engine::World world(options);
  static std::FILE* const nowhere = std::fopen("/dev/null", "w");
  runner::ScenarioRunner scenarioRunner(world, nowhere);
  scenarioRunner.SetStartScene(-1);
  for (const auto& step : scenario->steps) {
    if (step.verb != "expect" && step.verb != "wait-until") continue;
    std::string detail;
    const bool held = scenarioRunner.Evaluate(step.args, 0, detail);
    Require(!(held && scenarioRunner.ConditionInvalid()), "a condition that cannot be evaluated does not hold");
  }
  Require(world.GetTime().GetRealtime() == 0.0, "evaluating conditions runs no frame");
  return 0;
}
