// Physics query and trigger costs: ray casts and sphere overlaps against 100 and 10,000
// static colliders (the broadphase keeps them far below linear), and one frame of trigger
// bookkeeping with 1,000 trigger volumes and moving colliders.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace {

// A small deterministic generator, so every run measures the same queries.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  float Next01() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }
  glm::vec3 Direction() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 6.2831853f);
    const float r = std::sqrt(1.0f - z * z);
    return {r * std::cos(a), z, r * std::sin(a)};
  }

 private:
  std::uint32_t state_;
};

engine::WorldOptions Options() {
  engine::WorldOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / "quillmere-bench-physics";
  return options;
}

// `count` unit boxes and spheres spread over a cube whose side grows with the count, so the
// density (and the hits per ray) stays about the same.
float Populate(engine::World& world, int count) {
  const float side = 4.0f * std::cbrt(static_cast<float>(count));
  Lcg rng(7);
  for (int i = 0; i < count; ++i) {
    engine::GameObject& o = world.CreateObject("Static");
    o.GetTransform().SetPosition({rng.Range(0, side), rng.Range(0, side), rng.Range(0, side)});
    if (i % 2 == 0) {
      o.GetTransform().SetEulerAngles({0, rng.Range(0, 90), 0});
      o.AddComponent<engine::BoxCollider>().size = glm::vec3(1.0f, 2.0f, 1.0f);
    } else {
      o.AddComponent<engine::SphereCollider>().radius = 0.5f;
    }
  }
  // Two seconds of frames: Bullet's tree settles (it re-balances a little every frame and
  // moves colliders that stay put to its static set), as in a level that has been running.
  for (int i = 0; i < 120; ++i) world.Step();
  return side;
}

void BM_Raycast(benchmark::State& state) {
  engine::World world(Options());
  const float side = Populate(world, static_cast<int>(state.range(0)));
  auto& physics = world.GetSystem<engine::PhysicsWorld>();
  Lcg rng(11);
  std::int64_t hits = 0;
  // Rays stay inside the populated cube, so each meets the same density at every count.
  constexpr float kLength = 5.0f;
  for (auto _ : state) {
    const glm::vec3 origin(rng.Range(kLength, side - kLength), rng.Range(kLength, side - kLength), rng.Range(kLength, side - kLength));
    auto hit = physics.Raycast(origin, rng.Direction(), kLength);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["rays"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(100)->Arg(10000);

void BM_OverlapSphere(benchmark::State& state) {
  engine::World world(Options());
  const float side = Populate(world, static_cast<int>(state.range(0)));
  auto& physics = world.GetSystem<engine::PhysicsWorld>();
  Lcg rng(13);
  std::int64_t found = 0;
  constexpr float kRadius = 3.0f;
  for (auto _ : state) {
    auto colliders = physics.OverlapSphere(
        {rng.Range(kRadius, side - kRadius), rng.Range(kRadius, side - kRadius), rng.Range(kRadius, side - kRadius)}, kRadius);
    found += static_cast<std::int64_t>(colliders.size());
    benchmark::DoNotOptimize(colliders);
  }
  state.counters["overlaps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["found_avg"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere)->Arg(100)->Arg(10000);

// 1,000 trigger boxes on a floor plan and 100 balls that wander through them; one
// iteration moves the balls and steps a frame (sync, pairs, enter and exit callbacks).
void BM_TriggerFrame(benchmark::State& state) {
  struct Counter : engine::Component {
    std::int64_t* events = nullptr;
    void OnTriggerEnter(engine::Collider&) override { ++*events; }
    void OnTriggerExit(engine::Collider&) override { ++*events; }
  };
  engine::World world(Options());
  std::int64_t events = 0;
  const int triggers = static_cast<int>(state.range(0));
  const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(triggers))));
  for (int i = 0; i < triggers; ++i) {
    engine::GameObject& o = world.CreateObject("Zone");
    o.GetTransform().SetPosition({static_cast<float>(i % perRow) * 3.0f, 1.0f, static_cast<float>(i / perRow) * 3.0f});
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = glm::vec3(2.0f);
    box.isTrigger = true;
    o.AddComponent<Counter>().events = &events;
  }
  std::vector<engine::Transform*> balls;
  Lcg rng(17);
  const float side = static_cast<float>(perRow) * 3.0f;
  for (int i = 0; i < 100; ++i) {
    engine::GameObject& o = world.CreateObject("Ball");
    o.GetTransform().SetPosition({rng.Range(0, side), 1.0f, rng.Range(0, side)});
    o.AddComponent<engine::SphereCollider>().radius = 0.4f;
    balls.push_back(&o.GetTransform());
  }
  world.Step();
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    for (std::size_t i = 0; i < balls.size(); ++i) {
      const float phase = static_cast<float>(i);
      glm::vec3 p = balls[i]->GetPosition();
      p += glm::vec3(std::cos(t + phase), 0.0f, std::sin(t * 0.7f + phase)) * 0.1f;
      balls[i]->SetPosition(p);
    }
    world.Step();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["events_per_frame"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TriggerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
