#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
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
  World* world_ = nullptr;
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

// The scenes of a world: the build list, loading by build index or name, activation and
// unloading. Objects kept across loads survive every single-mode activation.
class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  // Reads "scenes/build.json" under the assets folder: {"scenes": [{"name", "file"}...]}.
  // Called on first use when no build list was set.
  bool LoadBuildList();
  void SetBuildList(std::vector<SceneEntry> scenes);
  const std::vector<SceneEntry>& BuildList();
  // -1 when no scene of the build list has this name.
  int BuildIndexOf(std::string_view name);

  // Single-mode load: when it activates, every loaded scene is replaced (objects kept
  // across loads excepted). A newer single-mode load supersedes one still pending.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Plain single-mode loads; the new scene activates at the end of the current frame
  // (or at the end of the next one when called between frames).
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
  bool IsLoaded(int buildIndex) const;
  // Build index of the active scene (the one loaded last), -1 when none.
  int ActiveSceneIndex() const;
  int ActiveSceneId() const;
  // Build index of a scene instance (from GameObject::SceneId), -1 when unknown.
  int BuildIndexOfScene(int sceneId) const;

  // Loads and activates at once, outside a frame (drivers and tests). Returns false and
  // logs the error when the file is bad.
  bool LoadSceneNow(int buildIndex);
  // Loads any scene file at once (single mode), outside the build list.
  bool LoadSceneFileNow(const std::filesystem::path& file, int buildIndex = -1);

  // Driver controls: the real-time duration of a load (default 0.1 s), and a progress
  // at which every pending load stays until unpinned.
  void SetLoadDuration(double realSeconds) { loadDuration_ = realSeconds; }
  double GetLoadDuration() const { return loadDuration_; }
  void PinProgress(std::optional<float> progress) { pinnedProgress_ = progress; }
  std::optional<float> PinnedProgress() const { return pinnedProgress_; }

  // The message of the last scene file error.
  const std::string& LastError() const { return lastError_; }

  // Called by the world at the end of each frame.
  void CompleteDue();

 private:
  friend class AsyncOperation;
  struct LoadedScene {
    int id;
    int buildIndex;
    std::string name;
  };

  std::filesystem::path FileOf(int buildIndex);
  // Builds the file's objects, dormant; returns the new scene id or 0 on error.
  int Instantiate(const std::filesystem::path& file, int buildIndex);
  void Activate(AsyncOperation& op);
  void DropPending(AsyncOperation& op);
  void Complete(AsyncOperation& op);

  World& world_;
  std::vector<SceneEntry> buildList_;
  bool buildListLoaded_ = false;
  std::vector<LoadedScene> loaded_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::vector<std::pair<int, std::vector<std::weak_ptr<GameObject>>>> dormantRoots_;
  int nextSceneId_ = 1;
  double loadDuration_ = 0.1;
  std::optional<float> pinnedProgress_;
  std::string lastError_;
};

}  // namespace engine
