// Per-frame cost of the tween system: many concurrent transform tweens (beside their
// baseline in the same run: a structure-of-arrays loop with the same eases, loops and
// transform writes), and many pending delayed calls. Each benchmark iteration is one world
// frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace {

using namespace engine::tween;

engine::WorldOptions BenchOptions() {
  engine::WorldOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / "quillmere-bench-tween";
  return options;
}

// Items per frame as a counter of seconds per item (shown in ns by the reporter).
benchmark::Counter PerItem(double items) {
  return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The tweens both benchmarks run: endless yoyo loops, so that every tween runs in every
// measured frame; a third each of moves, scales and rotations.
struct TweenSetup {
  int kind;  // 0 local move, 1 local scale, 2 rotation
  double duration;
  Ease ease;
};

TweenSetup SetupOf(int i) {
  TweenSetup setup{i % 3, 0.0, i % 2 ? Ease::OutBounce : Ease::InOutSine};
  switch (setup.kind) {
    case 0: setup.duration = 0.5 + (i % 7) * 0.1; break;
    case 1: setup.duration = 0.5 + (i % 5) * 0.1; break;
    default: setup.duration = 0.5 + (i % 3) * 0.1; break;
  }
  return setup;
}

constexpr glm::vec3 kMoveTo{1.0f, 2.0f, 3.0f};
constexpr glm::vec3 kScaleTo{0.8f};
constexpr glm::vec3 kRotateTo{0.0f, 90.0f, 0.0f};

void BM_ConcurrentTweens(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  engine::World world(BenchOptions());
  for (int i = 0; i < count; ++i) {
    auto& t = world.CreateObject("T" + std::to_string(i)).GetTransform();
    const TweenSetup setup = SetupOf(i);
    Tween tween;
    switch (setup.kind) {
      case 0: tween = LocalMove(t, kMoveTo, setup.duration); break;
      case 1: tween = LocalScale(t, kScaleTo, setup.duration); break;
      default: tween = Rotate(t, kRotateTo, setup.duration); break;
    }
    tween.SetLoops(-1, LoopType::Yoyo).SetEase(setup.ease);
  }
  world.Step();
  for (auto _ : state) world.Step();
  state.counters["per_tween"] = PerItem(count);
  state.counters["active"] = static_cast<double>(world.GetSystem<TweenSystem>().ActiveCount());
}
BENCHMARK(BM_ConcurrentTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The baseline: the same tweens as plain arrays, stepped by one loop inside an otherwise
// empty world frame. Each tween sums its elapsed time, finds its run and direction, eases,
// and writes its transform (a rotation turns about the one axis its angles change on).
void BM_ConcurrentTweensSoALoop(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  engine::World world(BenchOptions());
  std::vector<engine::Transform*> targets;
  std::vector<int> kinds;
  std::vector<Ease> eases;
  std::vector<double> durations;
  std::vector<double> elapsed(count, 0.0);
  std::vector<glm::vec3> from;
  std::vector<glm::vec3> to;
  std::vector<glm::quat> fromRotation;
  for (std::size_t i = 0; i < count; ++i) {
    auto& t = world.CreateObject("T" + std::to_string(i)).GetTransform();
    const TweenSetup setup = SetupOf(static_cast<int>(i));
    targets.push_back(&t);
    kinds.push_back(setup.kind);
    eases.push_back(setup.ease);
    durations.push_back(setup.duration);
    from.push_back(setup.kind == 0 ? t.GetLocalPosition() : setup.kind == 1 ? t.GetLocalScale() : glm::vec3(0.0f));
    to.push_back(setup.kind == 0 ? kMoveTo : setup.kind == 1 ? kScaleTo : kRotateTo);
    fromRotation.push_back(t.GetRotation());
  }
  world.Step();
  const double dt = world.Options().fixedStep;
  for (auto _ : state) {
    world.Step();
    for (std::size_t i = 0; i < count; ++i) {
      const double d = durations[i];
      const double e = elapsed[i] += dt;
      const double run = std::max(0.0, std::ceil((e - 1e-9) / d) - 1.0);
      const double local = std::clamp((e - run * d) / d, 0.0, 1.0);
      const bool backwards = std::fmod(run, 2.0) == 1.0;
      const float eased = Evaluate(eases[i], static_cast<float>(backwards ? 1.0 - local : local));
      switch (kinds[i]) {
        case 0: targets[i]->SetLocalPosition(from[i] + (to[i] - from[i]) * eased); break;
        case 1: targets[i]->SetLocalScale(from[i] + (to[i] - from[i]) * eased); break;
        default:
          targets[i]->SetRotation(glm::angleAxis(glm::radians(to[i].y * eased), engine::kUp) * fromRotation[i]);
          break;
      }
    }
  }
  state.counters["per_tween"] = PerItem(static_cast<double>(count));
}
BENCHMARK(BM_ConcurrentTweensSoALoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PendingDelayedCalls(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  engine::World world(BenchOptions());
  auto& owner = world.CreateObject("Owner");
  long fired = 0;
  for (int i = 0; i < count; ++i) DelayedCall(owner, 1.0e9 + i, [&fired] { ++fired; });
  world.Step();
  for (auto _ : state) world.Step();
  benchmark::DoNotOptimize(fired);
  state.counters["per_call"] = PerItem(count);
}
BENCHMARK(BM_PendingDelayedCalls)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The cost of a frame with nothing to advance, to read the two above against.
void BM_EmptyFrame(benchmark::State& state) {
  engine::World world(BenchOptions());
  world.GetSystem<TweenSystem>();
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
