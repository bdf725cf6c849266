// Bakes the navigation meshes of the game's scenes at build time: loads every scene of the
// build list in a world of its own and stores the mesh of each navigation area (both houses
// of the gameplay scene, whichever level is saved) in the output folder, where the programs'
// navigation system finds them by the content of the area (NavMeshSystem, "Baked meshes").
// The meshes are taken as the scene places its boxes when it has just been loaded, before
// anything of it wakes: as the programs see them when they look for a mesh.
//
//   navbake --assets DIR --out DIR
//
// Exits 0 when every scene loaded and every area was stored; logs what failed otherwise.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"

namespace {

// Bakes each scene as it is loaded, before its objects wake.
class Baker final : public engine::System {
 public:
  explicit Baker(engine::World& world) : System(world) {}
  std::filesystem::path out;
  int stored = 0;
  bool failed = false;
  void OnSceneLoaded(int sceneId) override {
    const int n = GetWorld().GetSystem<engine::NavMeshSystem>().Bake(sceneId, out);
    if (n < 0) failed = true;
    else stored += n;
  }
};

int Usage() {
  std::fprintf(stderr, "usage: navbake --assets DIR --out DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path assets;
  std::filesystem::path out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--assets") {
      assets = argv[i + 1];
    } else if (arg == "--out") {
      out = argv[i + 1];
    } else {
      return Usage();
    }
  }
  if (assets.empty() || out.empty() || argc % 2 == 0) return Usage();

  engine::Log::AddSink([](const engine::LogEntry& e) {
    if (e.level != engine::LogLevel::Info) std::fprintf(stderr, "navbake: %s: %s\n", std::string(engine::ToString(e.level)).c_str(), e.text.c_str());
  });
  // Meshes of content that has since changed would never be loaded again; start afresh.
  std::error_code error;
  std::filesystem::create_directories(out, error);
  for (const auto& entry : std::filesystem::directory_iterator(out, error))
    if (entry.path().extension() == ".navmesh") std::filesystem::remove(entry.path(), error);
  const std::filesystem::path data = out / "data";
  std::filesystem::remove_all(data, error);
  std::filesystem::create_directories(data, error);

  int stored = 0;
  bool failed = false;
  {
    engine::WorldOptions options;
    options.assetsDir = assets;
    options.dataDir = data;
    engine::World world(options);
    engine::CurrentWorld current(world);
    engine::NavMeshSystem& nav = world.GetSystem<engine::NavMeshSystem>();
    nav.SetBakedFolder({});  // what the loads build is built, not loaded from an older bake
    Baker& baker = world.GetSystem<Baker>();
    baker.out = out;
    const std::size_t scenes = world.Scenes().BuildList().size();
    if (scenes == 0) {
      std::fprintf(stderr, "navbake: no scenes in the build list of '%s'\n", assets.string().c_str());
      return 1;
    }
    for (std::size_t i = 0; i < scenes; ++i) {
      if (!world.Scenes().LoadSceneNow(static_cast<int>(i))) {
        std::fprintf(stderr, "navbake: scene %zu did not load: %s\n", i, world.Scenes().LastError().c_str());
        failed = true;
      }
    }
    stored = baker.stored;
    failed = failed || baker.failed;
  }
  std::filesystem::remove_all(data, error);
  if (failed) return 1;
  std::printf("navbake: %d navigation meshes stored in %s\n", stored, out.string().c_str());
  return 0;
}
