// Navigation costs on a level-sized mesh: a 40 x 40 m floor with three dozen wall boxes.
// Path queries (findPath and findStraightPath between points across the level), the build
// of the mesh itself, and one frame of 20 walking agents.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"

namespace {

// Supplies walls, query points and destinations from a seeded sequence. Each use starts its own
// generator (seeds 3, 5 and 9), so adding a draw in one benchmark does not shift the numbers of
// another.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  float Range(float lo, float hi) {
    // Unsigned arithmetic wraps modulo 2^32 by definition, so the overflow here is intended.
    state_ = state_ * 1664525u + 1013904223u;
    // Drops the low 8 bits and divides the remaining 24, which a float holds exactly, by 2^24. A
    // state of 0x80000000 gives 8388608 / 16777216 = 0.5, so Range(2, 4) returns 3.
    return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  std::uint32_t state_;
};

engine::WorldOptions Options() {
  engine::WorldOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / "quillmere-bench-nav";
  return options;
}

void AddBox(engine::World& world, glm::vec3 position, glm::vec3 size, float yaw, bool walkable) {
  engine::GameObject& o = world.CreateObject(walkable ? "Floor" : "Wall");
  o.GetTransform().SetPosition(position);
  o.GetTransform().SetEulerAngles({0, yaw, 0});
  o.AddComponent<engine::BoxCollider>().size = size;
  if (walkable) {
    o.AddComponent<engine::NavWalkable>();
  } else {
    o.AddComponent<engine::NavObstacle>();
  }
}

// The level: walls in a loose grid of rooms with doorways, some turned.
void BuildLevel(engine::World& world) {
  // The floor is 0.2 thick and centred at -0.1, so its top lies at y = 0, the height used for path
  // ends and agents.
  AddBox(world, {0, -0.1f, 0}, {40, 0.2f, 40}, 0, true);
  Lcg rng(3);
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 6; ++col) {
      // Centres run from -15 to -15 + 5 * 6 = 15 on both axes, inside the floor's -20 to 20. At y
      // = 1 a wall 2 high stands on the floor.
      const glm::vec3 at(-15.0f + static_cast<float>(col) * 6.0f, 1.0f, -15.0f + static_cast<float>(row) * 6.0f);
      AddBox(world, at, {rng.Range(2.0f, 4.0f), 2.0f, 0.3f}, (row + col) % 3 == 0 ? 45.0f : rng.Range(0.0f, 90.0f), false);
    }
  }
}

void BM_NavBuild(benchmark::State& state) {
  engine::World world(Options());
  BuildLevel(world);
  auto& nav = world.GetSystem<engine::NavMeshSystem>();
  const int scene = world.Scenes().ActiveSceneId();
  // The level is created once outside the loop, so only the repeated build of the same scene is
  // timed.
  for (auto _ : state) benchmark::DoNotOptimize(nav.Build(scene));
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond);

void BM_NavPath(benchmark::State& state) {
  engine::World world(Options());
  BuildLevel(world);
  auto& nav = world.GetSystem<engine::NavMeshSystem>();
  // Queries need the mesh, and building it before the loop keeps its cost out of the path times.
  nav.Build(world.Scenes().ActiveSceneId());
  Lcg rng(5);
  double corners = 0;
  for (auto _ : state) {
    auto path = nav.CalculatePath({rng.Range(-19, 19), 0, rng.Range(-19, 19)}, {rng.Range(-19, 19), 0, rng.Range(-19, 19)});
    // A query without a path adds zero corners but still counts as an iteration, so it lowers the
    // average: 4, 0 and 5 corners give 3.
    corners += path ? static_cast<double>(path->corners.size()) : 0.0;
    benchmark::DoNotOptimize(path);
  }
  state.counters["paths"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["corners_avg"] = corners / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavPath);

// 20 agents crossing the level; one iteration is one frame. Agents that arrive get a new
// destination.
void BM_NavAgentsFrame(benchmark::State& state) {
  engine::World world(Options());
  BuildLevel(world);
  world.GetSystem<engine::NavMeshSystem>().Build(world.Scenes().ActiveSceneId());
  Lcg rng(9);
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    engine::GameObject& o = world.CreateObject("Agent");
    o.GetTransform().SetPosition({rng.Range(-18, 18), 0, rng.Range(-18, 18)});
    agents.push_back(&o.AddComponent<engine::NavMeshAgent>());
  }
  for (auto _ : state) {
    // No destination is set when the agents are created, so this check hands out the first ones
    // too. Setting them is part of the timed frame.
    for (auto* a : agents)
      if (a->remainingDistance() <= 0.01f) a->SetDestination({rng.Range(-18, 18), 0, rng.Range(-18, 18)});
    world.Step();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NavAgentsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
