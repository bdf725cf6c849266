// The engine core's costs: one frame with many updating components (read against a
// hand-written loop of virtual calls over the same components), a frame in which most
// components have no update, reference lookups, and the load of a large scene file.
//
// A counting allocator reports heap allocations per frame ("allocs_per_frame"): a steady
// frame of the dispatcher should make none.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0.0f;
  void Update() override { angle += 90.0f * GetWorld().GetTime().DeltaTime(); }
};
ENGINE_REGISTER_COMPONENT(Spinner, "BenchSpinner") { ENGINE_FIELDS(angle); }

// A component with no per-frame work, like most of a scene's.
class Marker : public engine::Component {
 public:
  int value = 0;
};

std::filesystem::path TempFolder(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(dir);
  return dir;
}

engine::WorldOptions Options() {
  engine::WorldOptions options;
  options.dataDir = TempFolder("quillmere-bench-frame");
  return options;
}

benchmark::Counter PerItem(double items) {
  return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Steps a world whose start-up is over, once per iteration, and reports the heap
// allocations per frame and the time per item.
void TimeSteadyFrames(benchmark::State& state, engine::World& world, int items, const char* perItem) {
  world.Step();
  world.Step();
  const std::uint64_t before = bench_alloc::Count();
  for (auto _ : state) world.Step();
  const double made = static_cast<double>(bench_alloc::Count() - before);
  state.counters["allocs_per_frame"] = made / static_cast<double>(state.iterations());
  state.counters[perItem] = PerItem(items);
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  engine::World world(Options());
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.CreateObject("Spinner " + std::to_string(i)).AddComponent<Spinner>();
  TimeSteadyFrames(state, world, count, "per_component_update");
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor for the dispatcher: the same components, updated by a plain loop of virtual
// calls over a list of their pointers.
void BM_HandWrittenUpdateLoop(benchmark::State& state) {
  engine::World world(Options());
  const auto count = static_cast<int>(state.range(0));
  std::vector<engine::Component*> components;
  for (int i = 0; i < count; ++i) components.push_back(&world.CreateObject("Spinner " + std::to_string(i)).AddComponent<Spinner>());
  world.Step();
  for (auto _ : state) {
    for (engine::Component* c : components) c->Update();
    benchmark::ClobberMemory();
  }
  state.counters["per_component_update"] = PerItem(count);
}
BENCHMARK(BM_HandWrittenUpdateLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10000 components of which one in ten updates: the others should cost next to nothing.
void BM_FrameWithMostlyIdleComponents(benchmark::State& state) {
  engine::World world(Options());
  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i) {
    auto& object = world.CreateObject("Object " + std::to_string(i));
    if (i % 10 == 0) {
      object.AddComponent<Spinner>();
    } else {
      object.AddComponent<Marker>();
    }
  }
  TimeSteadyFrames(state, world, kCount, "per_component");
}
BENCHMARK(BM_FrameWithMostlyIdleComponents)->Unit(benchmark::kMicrosecond);

// Reading a field through live references to components and to objects.
void BM_ReferenceLookup(benchmark::State& state) {
  engine::World world(Options());
  constexpr int kCount = 10000;
  std::vector<engine::Ref<Spinner>> components;
  std::vector<engine::Ref<engine::GameObject>> objects;
  for (int i = 0; i < kCount; ++i) {
    auto& object = world.CreateObject("Spinner " + std::to_string(i));
    components.push_back(object.AddComponent<Spinner>().AsRef<Spinner>());
    objects.push_back(object.AsRef());
  }
  world.Step();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const auto& ref : components)
      if (ref) sum += ref->angle;
    int active = 0;
    for (const auto& ref : objects) active += ref->ActiveSelf() ? 1 : 0;
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(active);
  }
  state.counters["per_lookup"] = PerItem(3.0 * kCount);
}
BENCHMARK(BM_ReferenceLookup)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneOfThousandObjects(benchmark::State& state) {
  const auto dir = TempFolder("quillmere-bench-scene");
  const auto file = dir / "big.json";
  {
    std::ofstream out(file);
    out << "{\"objects\": [";
    for (int i = 0; i < 1000; ++i) {
      out << (i ? "," : "") << "{\"name\": \"Object " << i << "\", \"position\": [" << i << ", 0, 1], \"rotation\": [0, " << i % 360
          << ", 0], \"components\": [{\"type\": \"BenchSpinner\", \"fields\": {\"angle\": " << i << "}}]}";
    }
    out << "]}";
  }
  engine::WorldOptions options;
  options.dataDir = dir;
  engine::World world(options);
  for (auto _ : state) {
    if (!world.Scenes().LoadSceneFileNow(file)) state.SkipWithError("scene did not load");
  }
  state.counters["objects"] = 1000;
}
BENCHMARK(BM_LoadSceneOfThousandObjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
