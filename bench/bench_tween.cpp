// Per-frame cost of the tween system: many concurrent transform tweens, and many pending
// delayed calls. Each benchmark iteration is one world frame.

#include <benchmark/benchmark.h>

#include <string>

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

void BM_ConcurrentTweens(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  engine::World world(BenchOptions());
  for (int i = 0; i < count; ++i) {
    auto& t = world.CreateObject("T" + std::to_string(i)).GetTransform();
    // Endless yoyo loops, so that every tween runs in every measured frame; a third each
    // of moves, scales and rotations.
    Tween tween;
    switch (i % 3) {
      case 0: tween = LocalMove(t, {1.0f, 2.0f, 3.0f}, 0.5 + (i % 7) * 0.1); break;
      case 1: tween = LocalScale(t, glm::vec3(0.8f), 0.5 + (i % 5) * 0.1); break;
      default: tween = Rotate(t, {0.0f, 90.0f, 0.0f}, 0.5 + (i % 3) * 0.1); break;
    }
    tween.SetLoops(-1, LoopType::Yoyo).SetEase(i % 2 ? Ease::OutBounce : Ease::InOutSine);
  }
  world.Step();
  for (auto _ : state) world.Step();
  state.counters["per_tween"] = PerItem(count);
  state.counters["active"] = static_cast<double>(world.GetSystem<TweenSystem>().ActiveCount());
}
BENCHMARK(BM_ConcurrentTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
