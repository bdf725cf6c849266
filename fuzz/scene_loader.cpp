// Fuzzes the scene loader: the input is a scene file (its includes resolve among the
// game's own scene files), loaded into a fresh world with every game component registered,
// woken, and stepped a few frames. A file that does not load is an error, and leaves
// nothing behind; nothing may throw, crash or hang.

#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/core/World.h"
#include "support/game/GameStatics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::Require;
  testing_support::ResetGameStatics();
  fuzzing::FreshFolder folder;
  const auto file = folder.Write("fuzzed.json", std::string_view(reinterpret_cast<const char*>(data), size));
  engine::WorldOptions options;
  options.assetsDir = QUILLMERE_ASSETS_DIR;
  options.dataDir = folder.Path() / "data";
  engine::World world(options);
  engine::CurrentWorld current(world);
  const bool loaded = world.Scenes().LoadSceneFileNow(file);
  if (!loaded) {
    Require(!world.Scenes().LastError().empty(), "a scene that does not load says why");
    Require(world.ObjectCount() == 0, "nothing of a scene that does not load stays");
    return 0;
  }
  world.StepFrames(3);
  return 0;
}
