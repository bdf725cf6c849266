// The headless game runner. Plays a scenario file (what a player does, and what must then
// hold) at a fixed step as fast as the machine allows and prints a transcript of what a
// player would see; or, with --scene, just runs a scene for a number of frames.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "RunFolder.h"
#include "Scenario.h"
#include "ScenarioRunner.h"
#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "steps/Steps.h"

#ifndef QUILLMERE_SOURCE_DIR
#define QUILLMERE_SOURCE_DIR "."
#endif

namespace {

// The frame step: below a millisecond game time hardly moves (a wait would take forever),
// above a second nothing in the game behaves.
constexpr double kMinStep = 0.001;
constexpr double kMaxStep = 1.0;
// The most frames --scene runs: long soaks fit (ten million frames are two days of game
// time at 1/60 s), a mistyped count does not run for hours.
constexpr int kMaxFrames = 10'000'000;

struct Options {
  std::string scenario;
  std::string scene;
  int frames = 600;
  double step = 1.0 / 60.0;
  std::string dataDir;
  bool log = false;
  bool analytics = false;
};

void PrintUsage() {
  std::fprintf(stderr,
               "usage: quillmere [SCENARIO_FILE] [--data-dir DIR] [--log] [--analytics] [--step SECONDS]\n"
               "       quillmere --scene NAME|INDEX [--frames N] [--data-dir DIR] [--step SECONDS]\n"
               "  Without arguments it plays the whole app from its boot scene (tests/scenarios/whole_app.scenario).\n"
               "  A scenario starts in the boot scene unless it loads a scene itself (load-scene).\n"
               "  A scenario runs with a fresh, temporary data folder unless --data-dir is given; --log also\n"
               "  prints the engine log, --analytics every analytics event. --scene runs a scene for N frames\n"
               "  (default 600, at most 10000000) and prints the log. --step is the frame step, from 0.001 to 1 s\n"
               "  (default 1/60).\n");
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--scene" && hasValue) {
      options.scene = argv[++i];
    } else if (arg == "--frames" && hasValue) {
      if (!runner::ParseInt(argv[++i], options.frames) || options.frames < 0 || options.frames > kMaxFrames) return false;
    } else if (arg == "--step" && hasValue) {
      if (!runner::ParseSeconds(argv[++i], options.step) || options.step < kMinStep || options.step > kMaxStep) return false;
    } else if (arg == "--data-dir" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--log") {
      options.log = true;
    } else if (arg == "--analytics") {
      options.analytics = true;
    } else if (!arg.starts_with("--") && options.scenario.empty()) {
      options.scenario = arg;
    } else {
      return false;
    }
  }
  return true;
}

void PrintLogLine(const engine::LogEntry& e) {
  if (e.level == engine::LogLevel::Info) {
    std::printf("    log: %s\n", e.text.c_str());
  } else {
    std::printf("    %s: %s\n", std::string(engine::ToString(e.level)).c_str(), e.text.c_str());
  }
}

int RunScene(const Options& options) {
  engine::Log::AddSink(PrintLogLine);
  engine::WorldOptions worldOptions;
  worldOptions.fixedStep = options.step;
  if (!options.dataDir.empty()) worldOptions.dataDir = options.dataDir;
  std::optional<engine::World> made;
  try {
    made.emplace(worldOptions);
  } catch (const engine::EngineError& e) {
    std::fprintf(stderr, "cannot start: %s; give a data folder with --data-dir\n", e.what());
    return 2;
  }
  engine::World& world = *made;
  engine::CurrentWorld current(world);
  int index = -1;
  if (!runner::ParseInt(options.scene, index)) index = world.Scenes().BuildIndexOf(options.scene);
  if (index < 0 || !world.Scenes().LoadSceneNow(index)) {
    std::fprintf(stderr, "cannot load scene '%s'\n", options.scene.c_str());
    return 1;
  }
  world.StepFrames(options.frames);
  std::printf("Ran %d frames (%.2f s of game time) in scene %d\n", options.frames, world.GetTime().GetTime(),
              world.Scenes().ActiveSceneIndex());
  return 0;
}

int RunScenario(const Options& options) {
  const std::filesystem::path file =
      options.scenario.empty() ? std::filesystem::path(QUILLMERE_SOURCE_DIR) / "tests/scenarios/whole_app.scenario"
                               : std::filesystem::path(options.scenario);
  std::string error;
  auto scenario = runner::ParseScenario(file, error);
  if (!scenario) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::optional<runner::RunFolder> folder;  // only when no data folder is given
  if (options.dataDir.empty()) {
    folder.emplace();
    if (folder->Path().empty()) {
      std::fprintf(stderr, "cannot make a temporary data folder: %s\n", folder->Error().c_str());
      return 2;
    }
  }
  engine::WorldOptions worldOptions;
  worldOptions.fixedStep = options.step;
  worldOptions.dataDir = folder ? folder->Path() : std::filesystem::path(options.dataDir);
  engine::World world(worldOptions);
  engine::CurrentWorld current(world);
  const int sink = engine::Log::AddSink([&options](const engine::LogEntry& e) {
    if (options.log || e.level != engine::LogLevel::Info) PrintLogLine(e);
  });
  runner::ScenarioRunner scenarioRunner(world, stdout);
  if (options.analytics) runner::ShowAnalytics(scenarioRunner);
  const bool passed = scenarioRunner.Run(*scenario);
  engine::Log::RemoveSink(sink);
  if (!passed) std::fprintf(stderr, "Scenario %s failed: %s\n", scenario->name.c_str(), scenarioRunner.Failure().c_str());
  return passed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    PrintUsage();
    return 2;
  }
  return options.scene.empty() ? RunScenario(options) : RunScene(options);
}
