#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"

namespace testing_support {

// A temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // Writes a file under the folder (creating sub-folders) and returns its path.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// A world with its own data folder, stepped at 1/60 s, and the current world of the test
// while it lives.
struct TestWorld {
  TempDir data;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::CurrentWorld> current;

  explicit TestWorld(std::filesystem::path assetsDir = {});
  engine::World& operator*() { return *world; }
  engine::World* operator->() { return world.get(); }
  void Step(int frames = 1) { world->StepFrames(frames); }
  void StepSeconds(double seconds) { world->StepSeconds(seconds); }
};

}  // namespace testing_support
