// Fuzzes the stored preferences: the input is the store's file at start-up. A corrupt
// store is kept aside whole and replaced by an empty one; changes afterwards are saved and
// read back by the next start.

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/core/World.h"
#include "engine/device/Files.h"
#include "engine/device/Preferences.h"

namespace {

engine::WorldOptions Options(const fuzzing::FreshFolder& folder) {
  engine::WorldOptions options;
  options.assetsDir = QUILLMERE_ASSETS_DIR;
  options.dataDir = folder.Path() / "data";
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::Require;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzing::FreshFolder folder;
  const auto file = folder.Write("data/preferences.json", input);
  {
    engine::World world(Options(folder));
    engine::CurrentWorld current(world);
    auto& prefs = engine::Preferences::Get();
    if (engine::files::Exists(file.string() + ".corrupt")) {
      Require(engine::files::ReadAllText(file.string() + ".corrupt") == std::string(input), "a corrupt store is kept aside whole");
    }
    // The input's first bytes also serve as a key and a text (often not UTF-8: refused).
    const std::string key(input.substr(0, 8));
    const std::string text(input.substr(input.size() / 2));
    prefs.SetString(key, text);
    prefs.SetInt("fuzz-int", static_cast<int>(size));
    prefs.SetString("fuzz-text", "kept");
  }
  engine::World world(Options(folder));
  engine::CurrentWorld current(world);
  auto& prefs = engine::Preferences::Get();
  Require(!engine::files::Exists(file.string() + ".corrupt.1"), "the store the game wrote itself loads");
  Require(prefs.GetInt("fuzz-int") == static_cast<int>(size), "a stored number is read back");
  Require(prefs.GetString("fuzz-text") == "kept", "a stored text is read back");
  return 0;
}
