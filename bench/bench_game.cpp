// Whole-game costs: the Pilot walkthrough and the whole app from its boot scene played
// headless (simulated game seconds per wall-clock second), one frame of the gameplay scene
// at its busiest, and peak resident memory (with a level loaded; after whole-app runs).
// Run one benchmark alone (--benchmark_filter=WholeApp) for its own peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "GameplayBusy.h"
#include "Scenario.h"
#include "ScenarioRunner.h"
#include "engine/core/World.h"
#include "engine/device/Files.h"

#ifndef QUILLMERE_SOURCE_DIR
#define QUILLMERE_SOURCE_DIR "."
#endif

namespace {

std::filesystem::path FreshFolder() {
  auto dir = std::filesystem::temp_directory_path() / ("quillmere-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Plays a scenario of tests/scenarios once per iteration, each time in a fresh world with a
// fresh data folder; reports simulated game seconds per wall-clock second.
void PlayScenario(benchmark::State& state, const char* file) {
  std::string error;
  auto scenario = runner::ParseScenario(std::filesystem::path(QUILLMERE_SOURCE_DIR) / "tests/scenarios" / file, error);
  if (!scenario) {
    state.SkipWithError(error.c_str());
    return;
  }
  double simulated = 0.0;
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    const auto dir = FreshFolder();
    {
      engine::WorldOptions options;
      options.dataDir = dir;
      engine::World world(options);
      runner::ScenarioRunner run(world, sink);
      if (!run.Run(*scenario)) state.SkipWithError(run.Failure().c_str());
      simulated += world.GetTime().GetTime();
    }
    std::filesystem::remove_all(dir);
  }
  std::fclose(sink);
  state.counters["game_seconds_per_second"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["game_seconds_per_run"] = simulated / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PilotWalkthrough(benchmark::State& state) { PlayScenario(state, "pilot_walkthrough.scenario"); }
BENCHMARK(BM_PilotWalkthrough)->Unit(benchmark::kMillisecond)->UseRealTime();

// Boot gate, privacy panel, menu, Pilot to its Win panel, Wexhollow to its end, menu.
void BM_WholeApp(benchmark::State& state) {
  PlayScenario(state, "whole_app.scenario");
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_WholeApp)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both parents walk (each level's parent is put on a walk), tweens and routines run.
void BM_BusiestGameplayFrame(benchmark::State& state) {
  const auto dir = FreshFolder();
  engine::WorldOptions options;
  options.dataDir = dir;
  engine::World world(options);
  if (!world.Scenes().LoadSceneNow(2)) {
    state.SkipWithError("gameplay scene did not load");
    return;
  }
  bench_support::MakeGameplayBusy(world);
  for (auto _ : state) world.Step();
  state.counters["frame_us"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                  benchmark::Counter::kIs1000);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BusiestGameplayFrame)->Unit(benchmark::kMicrosecond);

void BM_PeakMemoryWithLevelLoaded(benchmark::State& state) {
  const auto dir = FreshFolder();
  engine::WorldOptions options;
  options.dataDir = dir;
  for (auto _ : state) {
    engine::World world(options);
    world.Scenes().LoadSceneNow(2);
    world.StepFrames(60);
  }
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PeakMemoryWithLevelLoaded)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
