// The headless game runner: loads a scene and drives it at a fixed step as fast as the
// machine allows, printing the engine log.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

struct Options {
  std::string scene = "Gameplay";
  int frames = 600;
  double step = 1.0 / 60.0;
};

void PrintUsage() {
  std::fprintf(stderr,
               "usage: quillmere [--scene NAME|INDEX] [--frames N] [--step SECONDS]\n"
               "  Loads the scene (default: Gameplay) and runs N frames (default 600) at the fixed step\n"
               "  (default 1/60 s), printing the engine log.\n");
}

bool ParseInt(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--scene" && hasValue) {
      options.scene = argv[++i];
    } else if (arg == "--frames" && hasValue) {
      if (!ParseInt(argv[++i], options.frames) || options.frames < 0) return false;
    } else if (arg == "--step" && hasValue) {
      try {
        options.step = std::stod(argv[++i]);
      } catch (...) {
        return false;
      }
      if (!(options.step > 0.0)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    PrintUsage();
    return 2;
  }
  engine::Log::AddSink([](const engine::LogEntry& e) {
    if (e.level == engine::LogLevel::Info) {
      std::printf("%s\n", e.text.c_str());
    } else {
      std::printf("[%s] %s\n", std::string(engine::ToString(e.level)).c_str(), e.text.c_str());
    }
  });
  engine::WorldOptions worldOptions;
  worldOptions.fixedStep = options.step;
  engine::World world(worldOptions);
  int index = -1;
  if (!ParseInt(options.scene, index)) index = world.Scenes().BuildIndexOf(options.scene);
  if (index < 0 || !world.Scenes().LoadSceneNow(index)) {
    std::fprintf(stderr, "cannot load scene '%s'\n", options.scene.c_str());
    return 1;
  }
  world.StepFrames(options.frames);
  std::printf("Ran %d frames (%.2f s of game time) in scene %d\n", options.frames, world.GetTime().GetTime(),
              world.Scenes().ActiveSceneIndex());
  return 0;
}
