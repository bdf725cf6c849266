// Whole-game costs: the Pilot walkthrough and the whole app from its boot scene played
// headless (simulated game seconds per wall-clock second), the gameplay scene's load (with
// the build's baked navigation meshes, with a Recast build, without navigation, and a reload
// of the same scene), gameplay frames (idle, the Pilot mother walking, both parents
// walking: median, p99 and busiest frame, heap allocations per frame), and the runner's
// peak resident memory with a level loaded. bench/walkthrough.sh times the runner as a
// whole process.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Scenario.h"
#include "ScenarioRunner.h"
#include "engine/core/World.h"
#include "engine/device/Files.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/level_play/DadAi.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/MomAi.h"
#include "game/level_play/ReferenceManager.h"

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
// Run it alone (--benchmark_filter=WholeApp) for its own peak memory.
void BM_WholeApp(benchmark::State& state) {
  PlayScenario(state, "whole_app.scenario");
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_WholeApp)->Unit(benchmark::kMillisecond)->UseRealTime();

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A copy of the assets whose scene files have no navigation markers: the same scene
// without navigation.
std::filesystem::path AssetsWithoutNavigation() {
  static const std::filesystem::path dir = [] {
    const auto out = FreshFolder() / "assets";
    std::filesystem::copy(std::filesystem::path(QUILLMERE_SOURCE_DIR) / "assets", out, std::filesystem::copy_options::recursive);
    const std::regex marker(R"re(,\s*\{"type":\s*"Nav(Walkable|Obstacle)"\})re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out / "scenes")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      std::ofstream(entry.path(), std::ios::trunc) << std::regex_replace(text, marker, "");
    }
    return out;
  }();
  return dir;
}

// One load of the gameplay scene in a fresh world: the load itself and its first frame,
// in which the saved level is switched on and gets its navigation mesh. navigation 1: the
// mesh the build baked is loaded (as the programs run); 2: it is built with Recast (no
// baked meshes); 0: the scene without navigation.
void BM_GameplaySceneLoad(benchmark::State& state) {
  const int navigation = static_cast<int>(state.range(0));
  const auto dir = FreshFolder();
  if (navigation == 2) setenv("QUILLMERE_NAV_BAKED", "", 1);  // no folder of baked meshes
  for (auto _ : state) {
    engine::WorldOptions options;
    options.dataDir = dir;
    if (navigation == 0) options.assetsDir = AssetsWithoutNavigation();
    engine::World world(options);
    const auto start = Clock::now();
    if (!world.Scenes().LoadSceneNow(2)) state.SkipWithError("gameplay scene did not load");
    world.Step();
    state.SetIterationTime(SecondsSince(start));
  }
  unsetenv("QUILLMERE_NAV_BAKED");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameplaySceneLoad)->ArgName("navigation")->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

// Loading the gameplay scene again in the same world (a retry, the next level).
void BM_GameplaySceneReload(benchmark::State& state) {
  const auto dir = FreshFolder();
  engine::WorldOptions options;
  options.dataDir = dir;
  engine::World world(options);
  world.Scenes().LoadSceneNow(2);
  world.StepFrames(2);
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!world.Scenes().LoadSceneNow(2)) state.SkipWithError("gameplay scene did not load");
    world.Step();
    state.SetIterationTime(SecondsSince(start));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameplaySceneReload)->Unit(benchmark::kMillisecond)->UseManualTime();

// Gameplay frames. walkers 0: nobody walks (after the intro); 1: the Pilot mother walks to
// the TV; 2: both level roots are switched on and both parents walk (the mother to the TV,
// the father from the dog back to his TV). Frames are timed one by one while every walker
// still walks (at most 600); an iteration is one such run, its time the mean frame.
void BM_GameplayFrame(benchmark::State& state) {
  const int walkers = static_cast<int>(state.range(0));
  std::vector<double> frames;
  frames.reserve(static_cast<std::size_t>(state.max_iterations) * 600);  // grown outside the counted frames
  std::uint64_t allocations = 0;
  std::size_t allocationFrames = 0;
  for (auto _ : state) {
    const auto dir = FreshFolder();
    engine::WorldOptions options;
    options.dataDir = dir;
    engine::World world(options);
    if (!world.Scenes().LoadSceneNow(2)) {
      state.SkipWithError("gameplay scene did not load");
      break;
    }
    if (walkers == 2)
      if (auto* other = world.Find("Levels/Wexhollow")) other->SetActive(true);
    world.StepSeconds(8.0);  // past the intro cut scenes
    std::vector<engine::NavMeshAgent*> agents;
    if (walkers >= 1)
      for (auto* mom : world.FindObjectsOfType<MomAi>()) {
        mom->OnTVTurnedOn();
        agents.push_back(mom->agent.Get());
      }
    if (walkers >= 2)
      for (auto* dad : world.FindObjectsOfType<DadAi>()) {
        dad->TeleportToDogPosition();
        agents.push_back(dad->GetGameObject().GetComponent<engine::NavMeshAgent>());
      }
    if (static_cast<int>(agents.size()) != walkers || std::find(agents.begin(), agents.end(), nullptr) != agents.end()) {
      state.SkipWithError("the parents were not found");
      break;
    }
    auto walking = [&] {
      for (auto* a : agents)
        if (!a->hasPath() || a->remainingDistance() <= a->stoppingDistance + 0.05f) return false;
      return true;
    };
    world.StepFrames(2);  // the first frames of a walk plan it
    double total = 0.0;
    int count = 0;
    const std::uint64_t allocationsBefore = bench_alloc::Count();
    while (count < 600 && walking()) {
      const auto start = Clock::now();
      world.Step();
      const double seconds = SecondsSince(start);
      frames.push_back(seconds);
      total += seconds;
      ++count;
    }
    allocations += bench_alloc::Count() - allocationsBefore;
    allocationFrames += static_cast<std::size_t>(count);
    if (count == 0) {
      state.SkipWithError("nobody walked");
      break;
    }
    state.SetIterationTime(total / count);
    std::filesystem::remove_all(dir);
  }
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  auto at = [&](double q) { return frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * static_cast<double>(frames.size())))] * 1e6; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = frames.back() * 1e6;
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(allocationFrames);
}
BENCHMARK(BM_GameplayFrame)->ArgName("walkers")->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMicrosecond)->UseManualTime();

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
