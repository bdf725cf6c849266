// Remote services: the remote-configuration start chain from InternetAvailable to the
// start of ad mediation with the embedded local document, and one fetch of a
// configuration document over loopback http (worker thread, connection, answer, parse).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/core/World.h"
#include "engine/services/remote_config/RemoteConfig.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/remote_config_analytics/FirebaseRemoteConfig.h"
#include "game/remote_config_analytics/KVZ_AnalyticalManager.h"
#include "tests/support/LoopbackServer.h"

namespace {

// Owns a uniquely named temporary folder for one benchmark. Declare it before the world that uses
// it: locals are destroyed in reverse order, so the folder is then removed last.
struct Folder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("quillmere-bench-" + std::to_string(std::random_device{}()));
  Folder() { std::filesystem::create_directories(path); }
  ~Folder() {
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void BM_ChainLocalFile(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    state.PauseTiming();
    GlobalConstant::ResetToDefaults();
    // The state is static and outlives each world. Left at Applied by the previous iteration, it
    // could end the wait below before this chain has run.
    FirebaseRemoteConfig::chainState = FirebaseRemoteConfig::ChainState::NotStarted;
    engine::WorldOptions options;
    options.dataDir = folder.path;
    // Held by pointer so that the world can be destroyed at a chosen point, while timing is
    // paused.
    auto world = std::make_unique<engine::World>(options);
    world->CreateObject("Analytics").AddComponent<KVZ_AnalyticalManager>();
    auto& ads = world->CreateObject("AdsManager").AddComponent<KvzAdsManager>();
    auto& remoteConfig = world->CreateObject("RemoteConfig").AddComponent<FirebaseRemoteConfig>();
    remoteConfig.adsManager = ads.AsRef<KvzAdsManager>();
    state.ResumeTiming();

    remoteConfig.InternetAvailable();
    // Waits for either end state. Without Stopped, a chain that gives up would keep this loop
    // stepping forever; the check after it turns that case into a benchmark error.
    while (FirebaseRemoteConfig::chainState != FirebaseRemoteConfig::ChainState::Applied &&
           FirebaseRemoteConfig::chainState != FirebaseRemoteConfig::ChainState::Stopped)
      world->Step();

    state.PauseTiming();
    if (FirebaseRemoteConfig::chainState != FirebaseRemoteConfig::ChainState::Applied) state.SkipWithError("the chain stopped");
    // Destroys the world outside the timed part; the references ads and remoteConfig must not be
    // used after this.
    world.reset();
    state.ResumeTiming();
  }
  // These statics also outlive the worlds, so they are cleared once after the last iteration for
  // whatever runs next in the process.
  KVZ_AnalyticalManager::instance.Reset();
  KVZ_AnalyticalManager::everRegistered = false;
}
BENCHMARK(BM_ChainLocalFile)->Unit(benchmark::kMicrosecond);

void BM_FetchLoopbackHttp(benchmark::State& state) {
  Folder folder;
  // Declared before the world, so the server is still there while the world is being destroyed.
  testing_support::LoopbackServer server([](httplib::Server& s) {
    s.Get("/config.json", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(R"({"ISMAXON": false, "isAdsOn": true, "InterHigh": "ca-app-pub-3940256099942544/1033173712", "adPriorityIOS": 0})",
                    "application/json");
    });
  });
  engine::WorldOptions options;
  options.dataDir = folder.path;
  engine::World world(options);
  auto& config = world.GetSystem<engine::services::RemoteConfig>();
  engine::services::RemoteConfigDriver(world).SetSource(server.Url("/config.json"));
  for (auto _ : state) {
    // Each iteration starts a new fetch and steps the world until it completes, so the time
    // includes the frames spent waiting.
    auto task = config.FetchAsync(std::chrono::milliseconds(0));
    while (!task.IsCompleted()) world.Step();
    if (!task.IsCompletedSuccessfully()) state.SkipWithError("the fetch failed");
  }
}
BENCHMARK(BM_FetchLoopbackHttp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
