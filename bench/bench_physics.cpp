// Physics query and trigger costs: ray casts and sphere overlaps against 100, 10,000 and
// 100,000 static colliders, each beside its baseline in the same run (a plain loop that
// tests every collider's placed shape, the same exact tests the queries end with), heap
// allocations per query, and one frame of trigger bookkeeping with 1,000 trigger volumes
// and moving colliders.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/World.h"
#include "AllocationCounter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Geometry_internal.h"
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

// The placed shapes of every collider, for the plain loops.
struct PlainShape {
  engine::detail::WorldShape shape;
  int layer = 0;
  std::uint64_t order = 0;
  engine::Collider* collider = nullptr;
};

// `count` unit boxes and spheres spread over a cube whose side grows with the count, so the
// density (and the hits per ray) stays about the same.
float Populate(engine::World& world, int count, std::vector<PlainShape>* plain = nullptr) {
  const float side = 4.0f * std::cbrt(static_cast<float>(count));
  Lcg rng(7);
  for (int i = 0; i < count; ++i) {
    engine::GameObject& o = world.CreateObject("Static");
    o.GetTransform().SetPosition({rng.Range(0, side), rng.Range(0, side), rng.Range(0, side)});
    engine::detail::LocalShape local;
    engine::Collider* collider = nullptr;
    if (i % 2 == 0) {
      o.GetTransform().SetEulerAngles({0, rng.Range(0, 90), 0});
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.size = glm::vec3(1.0f, 2.0f, 1.0f);
      local.kind = engine::detail::ShapeKind::Box;
      local.size = box.size;
      collider = &box;
    } else {
      auto& sphere = o.AddComponent<engine::SphereCollider>();
      sphere.radius = 0.5f;
      local.kind = engine::detail::ShapeKind::Sphere;
      local.radius = sphere.radius;
      collider = &sphere;
    }
    if (plain) {
      const engine::Transform& t = o.GetTransform();
      plain->push_back({engine::detail::PlaceShape(local, t.LocalToWorldMatrix(), t.GetRotation(), t.GetLossyScale()), o.GetLayer(),
                        collider->CreationIndex(), collider});
    }
  }
  // Two seconds of frames: Bullet's tree settles (it re-balances a little every frame and
  // moves colliders that stay put to its static set), as in a level that has been running.
  for (int i = 0; i < 120; ++i) world.Step();
  return side;
}

// Rays stay inside the populated cube, so each meets the same density at every count.
constexpr float kRayLength = 5.0f;
constexpr float kOverlapRadius = 3.0f;

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;
};

Ray NextRay(Lcg& rng, float side) {
  const glm::vec3 origin(rng.Range(kRayLength, side - kRayLength), rng.Range(kRayLength, side - kRayLength),
                         rng.Range(kRayLength, side - kRayLength));
  return {origin, rng.Direction()};
}

glm::vec3 NextCenter(Lcg& rng, float side) {
  return {rng.Range(kOverlapRadius, side - kOverlapRadius), rng.Range(kOverlapRadius, side - kOverlapRadius),
          rng.Range(kOverlapRadius, side - kOverlapRadius)};
}

void PerQueryCounters(benchmark::State& state, std::int64_t found, std::uint64_t allocations, const char* foundName) {
  const auto n = static_cast<double>(state.iterations());
  state.counters["queries"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters[foundName] = static_cast<double>(found) / n;
  state.counters["allocs_per_query"] = static_cast<double>(allocations) / n;
}

void BM_Raycast(benchmark::State& state) {
  engine::World world(Options());
  const float side = Populate(world, static_cast<int>(state.range(0)));
  auto& physics = world.GetSystem<engine::PhysicsWorld>();
  Lcg rng(11);
  std::int64_t hits = 0;
  const std::uint64_t allocationsBefore = bench_alloc::Count();
  for (auto _ : state) {
    const Ray ray = NextRay(rng, side);
    auto hit = physics.Raycast(ray.origin, ray.direction, kRayLength);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  PerQueryCounters(state, hits, bench_alloc::Count() - allocationsBefore, "hit_ratio");
}
BENCHMARK(BM_Raycast)->Arg(100)->Arg(10000)->Arg(100000);

// The baseline: the same rays tested against every collider's shape, nearest hit kept
// (equal distances to the earlier created collider), as the query's own rule.
void BM_RaycastPlainLoop(benchmark::State& state) {
  engine::World world(Options());
  std::vector<PlainShape> shapes;
  const float side = Populate(world, static_cast<int>(state.range(0)), &shapes);
  const engine::LayerMask mask = engine::LayerMask::All();
  Lcg rng(11);
  std::int64_t hits = 0;
  for (auto _ : state) {
    const Ray ray = NextRay(rng, side);
    const PlainShape* best = nullptr;
    float bestDistance = 0.0f;
    for (const PlainShape& s : shapes) {
      if (!mask.Contains(s.layer)) continue;
      auto hit = engine::detail::RayShape(ray.origin, ray.direction, kRayLength, s.shape);
      if (hit && (!best || hit->distance < bestDistance || (hit->distance == bestDistance && s.order < best->order))) {
        best = &s;
        bestDistance = hit->distance;
      }
    }
    hits += best ? 1 : 0;
    benchmark::DoNotOptimize(best);
  }
  PerQueryCounters(state, hits, 0, "hit_ratio");
}
BENCHMARK(BM_RaycastPlainLoop)->Arg(10000)->Arg(100000);

// Into one buffer reused across queries, as code that asks every frame does.
void BM_OverlapSphere(benchmark::State& state) {
  engine::World world(Options());
  const float side = Populate(world, static_cast<int>(state.range(0)));
  auto& physics = world.GetSystem<engine::PhysicsWorld>();
  Lcg rng(13);
  std::int64_t found = 0;
  std::vector<engine::Collider*> results;
  const std::uint64_t allocationsBefore = bench_alloc::Count();
  for (auto _ : state) {
    found += static_cast<std::int64_t>(physics.OverlapSphere(NextCenter(rng, side), kOverlapRadius, results));
    benchmark::DoNotOptimize(results.data());
  }
  PerQueryCounters(state, found, bench_alloc::Count() - allocationsBefore, "found_avg");
}
BENCHMARK(BM_OverlapSphere)->Arg(100)->Arg(10000)->Arg(100000);

// As in a gameplay frame: a few objects move (three of the colliders, back and forth),
// then a query; it places only the colliders that moved. Compare with BM_OverlapSphere.
void BM_OverlapSphereAfterThreeMoved(benchmark::State& state) {
  engine::World world(Options());
  const float side = Populate(world, static_cast<int>(state.range(0)));
  auto& physics = world.GetSystem<engine::PhysicsWorld>();
  std::vector<engine::Transform*> movers;
  std::vector<glm::vec3> homes;
  for (engine::GameObject* o : world.RootObjects()) {
    if (movers.size() == 3) break;
    movers.push_back(&o->GetTransform());
    homes.push_back(o->GetTransform().GetPosition());
  }
  Lcg rng(13);
  std::int64_t found = 0;
  std::vector<engine::Collider*> results;
  float offset = 0.0f;
  const std::uint64_t allocationsBefore = bench_alloc::Count();
  for (auto _ : state) {
    offset = offset == 0.0f ? 0.25f : 0.0f;
    for (std::size_t i = 0; i < movers.size(); ++i) movers[i]->SetPosition(homes[i] + glm::vec3(offset, 0.0f, 0.0f));
    found += static_cast<std::int64_t>(physics.OverlapSphere(NextCenter(rng, side), kOverlapRadius, results));
    benchmark::DoNotOptimize(results.data());
  }
  PerQueryCounters(state, found, bench_alloc::Count() - allocationsBefore, "found_avg");
}
BENCHMARK(BM_OverlapSphereAfterThreeMoved)->Arg(10000)->Arg(100000);

// The form that returns a new vector (one allocation when anything is found).
void BM_OverlapSphereReturningVector(benchmark::State& state) {
  engine::World world(Options());
  const float side = Populate(world, static_cast<int>(state.range(0)));
  auto& physics = world.GetSystem<engine::PhysicsWorld>();
  Lcg rng(13);
  std::int64_t found = 0;
  const std::uint64_t allocationsBefore = bench_alloc::Count();
  for (auto _ : state) {
    auto colliders = physics.OverlapSphere(NextCenter(rng, side), kOverlapRadius);
    found += static_cast<std::int64_t>(colliders.size());
    benchmark::DoNotOptimize(colliders);
  }
  PerQueryCounters(state, found, bench_alloc::Count() - allocationsBefore, "found_avg");
}
BENCHMARK(BM_OverlapSphereReturningVector)->Arg(10000);

// The baseline: every collider's shape tested against the sphere, results in creation
// order into a buffer reused across queries.
void BM_OverlapSpherePlainLoop(benchmark::State& state) {
  engine::World world(Options());
  std::vector<PlainShape> shapes;
  const float side = Populate(world, static_cast<int>(state.range(0)), &shapes);
  const engine::LayerMask mask = engine::LayerMask::All();
  Lcg rng(13);
  std::int64_t found = 0;
  std::vector<engine::Collider*> out;
  out.reserve(256);
  for (auto _ : state) {
    const glm::vec3 center = NextCenter(rng, side);
    out.clear();
    for (const PlainShape& s : shapes)
      if (mask.Contains(s.layer) && engine::detail::SphereTouches(center, kOverlapRadius, s.shape)) out.push_back(s.collider);
    found += static_cast<std::int64_t>(out.size());
    benchmark::DoNotOptimize(out.data());
  }
  PerQueryCounters(state, found, 0, "found_avg");
}
BENCHMARK(BM_OverlapSpherePlainLoop)->Arg(10000)->Arg(100000);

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
