// What the ad network costs a frame: gameplay frames (from the busiest moment on, both
// parents walking) without ads, and the same frames with ad mediation started from the
// boot scene, loads in flight, the bottom and top banners loaded (the bottom one shown)
// and a rewarded ad on screen. Both run the same fixed number of frames from the same
// start, so they play the same game; each is repeated and the fastest repetition counts,
// which keeps other load on the machine out of the ratio. The second benchmark reports
// the ratio of the fastest frames (goal: under 1.05).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>

#include "GameplayBusy.h"
#include "engine/core/World.h"
#include "engine/services/admob/AdNetwork.h"
#include "game/ad_mediation/KVZ_Admob.h"
#include "game/ad_mediation/KvzAdsManager.h"

namespace {

namespace admob = engine::services::admob;

constexpr int kFrames = 6000;
constexpr int kRepetitions = 7;
// Seconds per frame of the fastest repetition so far.
double gFastestWithoutAds = 0.0;
double gFastestWithAds = 0.0;

void KeepFastest(double& fastest, double frame) {
  if (fastest <= 0.0 || frame < fastest) fastest = frame;
}

// The gameplay scene alone, at its busiest.
bool StartWithoutAds(engine::World& world) {
  if (!world.Scenes().LoadSceneNow(2)) return false;
  bench_support::MakeGameplayBusy(world);
  return true;
}

// Ads started in the boot scene, then the gameplay scene at its busiest, with a banner on
// screen, a rewarded ad on screen and loads that stay in flight for the whole run.
bool StartWithAds(engine::World& world) {
  if (!world.Scenes().LoadSceneNow(0)) return false;
  KvzAdsManager* ads = KvzAdsManager::_Instance.Get();
  if (!ads) return false;
  ads->Init();
  world.StepFrames(3);  // the start-up loads have answered
  if (!world.Scenes().LoadSceneNow(2)) return false;
  bench_support::MakeGameplayBusy(world);
  KVZ_Admob* driver = ads->admobInstance.Get();
  if (!driver || !driver->rewardedAd) return false;
  ads->ShowBanner("bench");
  ads->ShowRewardedAd([] {}, "bench");
  auto& net = admob::AdNetwork::Of(world);
  net.SetDefaultScript({admob::LoadOutcome::Fill, "", 1.0e9, {}});
  driver->RequestAndLoadInterstitialAd();
  driver->RequestAndLoadAppOpenAd();
  driver->RequestRecBannerAd();
  world.StepFrames(2);
  return net.Showing().has_value() && net.PendingCount() >= 3 && net.Inspect(driver->bannerView).OnScreen();
}

// Runs `body` in a fresh world with its own data folder once `start` has brought it to its
// state.
void InFreshWorld(benchmark::State& state, bool (*start)(engine::World&), const std::function<void(engine::World&)>& body) {
  const auto dir = std::filesystem::temp_directory_path() / ("quillmere-bench-ads-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  {
    engine::WorldOptions options;
    options.dataDir = dir;
    engine::World world(options);
    engine::CurrentWorld current(world);
    if (start(world)) {
      body(world);
    } else {
      state.SkipWithError("the world did not reach its state");
    }
  }
  std::filesystem::remove_all(dir);
}

// Seconds per frame over the benchmark's iterations.
double TimeFrames(benchmark::State& state, engine::World& world) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) world.Step();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_GameplayFrameWithoutAds(benchmark::State& state) {
  InFreshWorld(state, StartWithoutAds, [&state](engine::World& world) {
    const double frame = TimeFrames(state, world);
    KeepFastest(gFastestWithoutAds, frame);
    state.counters["frame_us"] = frame * 1e6;
  });
}
BENCHMARK(BM_GameplayFrameWithoutAds)->Unit(benchmark::kMicrosecond)->Iterations(kFrames)->Repetitions(kRepetitions);

void BM_GameplayFrameWithAdsActive(benchmark::State& state) {
  InFreshWorld(state, StartWithAds, [&state](engine::World& world) {
    const double frame = TimeFrames(state, world);
    KeepFastest(gFastestWithAds, frame);
    state.counters["frame_us"] = frame * 1e6;
    // After the last repetition: the fastest with ads over the fastest without.
    if (gFastestWithoutAds > 0.0) state.counters["fastest_ratio"] = gFastestWithAds / gFastestWithoutAds;
  });
}
BENCHMARK(BM_GameplayFrameWithAdsActive)->Unit(benchmark::kMicrosecond)->Iterations(kFrames)->Repetitions(kRepetitions);

// The network's own share: one frame's delivery pass over the same busy state.
void BM_AdNetworkAdvance(benchmark::State& state) {
  InFreshWorld(state, StartWithAds, [&state](engine::World& world) {
    auto& net = admob::AdNetwork::Of(world);
    for (auto _ : state) net.AdvanceTimers(world.GetTime());
    state.counters["pending"] = static_cast<double>(net.PendingCount());
  });
}
BENCHMARK(BM_AdNetworkAdvance)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
