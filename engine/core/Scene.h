#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class World;

// A scene of the build list: its build index is its position in the list.
struct SceneEntry {
  std::string name;
  std::filesystem::path file;  // relative to the assets' scenes folder
};

// A pending load or unload. Progress grows on real time over the load duration up to 0.9;
// a load whose activation is held stays at 0.9 until allowed, then activates at the end
// of a frame (progress 1, done, completion callbacks).
class AsyncOperation {
 public:
  float Progress() const;
  bool IsDone() const { return done_; }
  // True when a newer single-mode load replaced this one before it activated.
  bool IsSuperseded() const { return superseded_; }
  // True when the scene file could not be loaded; such an operation never completes.
  bool HasFailed() const { return failed_; }
  void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
  bool GetAllowSceneActivation() const { return allowSceneActivation_; }
  // Runs once when the operation completes (at once when it already has).
  void OnCompleted(std::function<void()> callback);

 private:
  friend class SceneManager;
  enum class Kind { Load, Unload };
  Kind kind_ = Kind::Load;
  // The world it belongs to, by serial: an operation kept after its world is gone reads as
  // not done, at progress 0.
  std::uint32_t world_ = 0;
  int buildIndex_ = -1;
  int sceneId_ = 0;
  double startRealTime_ = 0.0;
  double duration_ = 0.0;
  bool plain_ = false;
  bool allowSceneActivation_ = true;
  bool done_ = false;
  bool superseded_ = false;
  bool failed_ = false;
  std::vector<std::function<void()>> completed_;
};

}  // namespace engine

// The scene manager, for the callers that reach it through this header.
#include "engine/core/SceneManager.h"
