#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace runner {

// Watches the game after every frame and prints what a player would see: scene loads,
// screens of the splash canvas, in-level panels, objective texts once typed, banner
// messages, catches with their reasons, dialogue lines and inventory changes.
class Transcript {
 public:
  explicit Transcript(std::FILE* out) : out_(out) {}

  void Observe(engine::World& world);
  // A line of the runner itself (a step, a failure).
  void Note(engine::World& world, const std::string& text);
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  void Print(engine::World& world, const std::string& text);

  std::FILE* out_;
  std::vector<std::string> lines_;
  int sceneId_ = -1;  // the scene instance: a reload of the same scene counts as a load
  int screen_ = -1;
  int panel_ = -1;
  std::string objective_;
  std::string banner_;
  bool bannerShown_ = false;
  std::string caught_;
  std::string dialogue_;
  std::optional<std::vector<std::string>> inventory_;
};

}  // namespace runner
