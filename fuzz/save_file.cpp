// Fuzzes the save file: the input is the file the game finds at start-up. A file that
// does not load is kept aside whole (and the game starts from level 0); one that loads
// stays; either way a save and a load afterwards agree.

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/core/World.h"
#include "engine/device/Files.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "support/game/GameStatics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::Require;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  testing_support::ResetGameStatics();
  fuzzing::FreshFolder folder;
  const auto save = folder.Write(std::string("data/") + SaveAndLoadSystem::kFileName, input);
  const auto kept = save.string() + ".corrupt";
  engine::WorldOptions options;
  options.assetsDir = QUILLMERE_ASSETS_DIR;
  options.dataDir = folder.Path() / "data";
  engine::World world(options);
  engine::CurrentWorld current(world);
  auto& service = world.CreateObject("Services").AddComponent<SaveAndLoadSystem>();  // loads in its Awake
  const int level = service.saveData.currentLevel;
  if (engine::files::Exists(kept)) {
    Require(engine::files::ReadAllText(kept) == std::string(input), "an unreadable save file is kept aside whole");
    Require(!engine::files::Exists(save), "an unreadable save file is moved aside");
    Require(level == 0, "an unreadable save file starts from level 0");
  } else {
    Require(engine::files::ReadAllText(save) == std::string(input), "a readable save file stays as it was");
  }
  service.SaveGame();
  service.LoadGame();
  Require(service.saveData.currentLevel == level, "the level saved is the level loaded");
  Require(!engine::files::Exists(save.string() + ".corrupt.1"), "a save the game wrote itself loads");
  return 0;
}
