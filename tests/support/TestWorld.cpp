/*
 * Gives a test world a data folder of its own: TempDir makes the folder, then TestWorld points the
 * world's data at it, builds the world and makes it current.
 */
#include "support/TestWorld.h"

#include <atomic>
#include <fstream>
#include <random>

#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id separates programs running at once, the counter the folders within one.
  path_ = std::filesystem::temp_directory_path() /
          ("quillmere-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // A failed delete lands in ec and is dropped, because a destructor must not throw.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TestWorld::TestWorld(std::filesystem::path assetsDir) {
  engine::WorldOptions options;
  options.assetsDir = std::move(assetsDir);
  options.dataDir = data.Path();
  world = std::make_unique<engine::World>(options);
  // Needs the finished world and, as the last member declared, is destroyed before it.
  current = std::make_unique<engine::CurrentWorld>(*world);
}

}  // namespace testing_support
