// The engine core's costs: one frame with many updating components, and the load of a
// large scene file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0.0f;
  void Update() override { angle += 90.0f * GetWorld().GetTime().DeltaTime(); }
};
ENGINE_REGISTER_COMPONENT(Spinner, "BenchSpinner") { t.Field("angle", &Spinner::angle); }

std::filesystem::path TempFolder(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  engine::WorldOptions options;
  options.dataDir = TempFolder("quillmere-bench-frame");
  engine::World world(options);
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.CreateObject("Spinner " + std::to_string(i)).AddComponent<Spinner>();
  world.Step();
  for (auto _ : state) world.Step();
  state.counters["per_component_update"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
