#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class TypeInfo;
class World;

// What the scene manager and the scene loader may do to their world beyond its public
// interface: build a scene's objects dormant, destroy a scene, activate one, release what
// was destroyed, and tell the systems. The world implements it; nothing else reaches the
// world's internals.
class SceneHost {
 public:
  virtual World& GetWorld() = 0;

  // A new object of scene `sceneId` that stays dormant (asleep, found by no search) until
  // its root is activated.
  virtual GameObject& CreateDormantObject(std::string name, Transform* parent, int sceneId) = 0;
  // Adds a component of a registered type to a dormant object, enabled or not; it wakes with
  // its object.
  virtual Component& AttachDormantComponent(GameObject& object, const TypeInfo& type, bool enabled) = 0;
  // Disables and destroys every object of a scene instance (the disable callbacks run once
  // the whole scene is marked as going); objects kept across loads stay.
  virtual void DestroyScene(int sceneId) = 0;
  // Releases everything destroyed so far: references to it read as empty from here on.
  virtual void ReleaseDestroyed() = 0;
  // Wakes and enables the dormant roots of a scene, in order (roots already gone are
  // skipped); their starts run before the next update.
  virtual void ActivateScene(std::span<const Ref<GameObject>> roots) = 0;
  // System::OnSceneLoaded / OnSceneUnloaded of every system.
  virtual void NotifySceneLoaded(int sceneId) = 0;
  virtual void NotifySceneUnloaded(int sceneId) = 0;

 protected:
  ~SceneHost() = default;
};

// The scenes of a world: the build list, loading by build index or name, activation and
// unloading. Objects kept across loads survive every single-mode activation.
class SceneManager {
 public:
  explicit SceneManager(SceneHost& host);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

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
  struct LoadedScene {
    int id;
    int buildIndex;
    std::string name;
  };
  struct DormantScene {
    int id;
    std::vector<Ref<GameObject>> roots;
  };

  std::filesystem::path FileOf(int buildIndex);
  // Builds the file's objects, dormant; returns the new scene id or 0 on error.
  int Instantiate(const std::filesystem::path& file);
  std::shared_ptr<AsyncOperation> NewOperation(int buildIndex);
  void DropPendingLoads();
  void Activate(AsyncOperation& op);
  void DropPending(AsyncOperation& op);
  void Complete(AsyncOperation& op);

  SceneHost& host_;
  World& world_;  // its public face only
  std::vector<SceneEntry> buildList_;
  bool buildListLoaded_ = false;
  std::vector<LoadedScene> loaded_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::vector<DormantScene> dormant_;
  int nextSceneId_ = 1;
  double loadDuration_ = 0.1;
  std::optional<float> pinnedProgress_;
  std::string lastError_;
};

}  // namespace engine
