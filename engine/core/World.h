#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/System.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class SceneManager;
class RoutineScheduler;

struct WorldOptions {
  // Scene files, clip lists, settings. Defaults to the source tree's assets folder, or
  // the QUILLMERE_ASSETS environment variable when set.
  std::filesystem::path assetsDir;
  // The app's persistent data folder. Defaults to QUILLMERE_DATA_DIR, else
  // $XDG_DATA_HOME/quillmere, else ~/.local/share/quillmere.
  std::filesystem::path dataDir;
  // The duration of one frame for Step() without an argument.
  double fixedStep = 1.0 / 60.0;
};

// The world: every object, the scenes, the clocks, the routines, the main-thread queue and
// the engine's systems. The driver owns it and steps it frame by frame; each test builds
// its own. The most recently constructed live world is World::Current(), which static
// game code (configuration, preferences) reaches.
//
// One frame (Step):
//   1. clocks advance (game time by duration x time scale); systems apply the driver's
//      input; queued main-thread continuations run;
//   2. pending starts run, then every Update;
//   3. routines whose wait is over resume; tweens, delayed calls, cut-scene players advance;
//   4. agents and controllers move; colliders sync; trigger enter and exit callbacks;
//   5. starts of components enabled during this frame run, then every LateUpdate; then
//      cameras follow their virtual cameras;
//   6. objects and components marked for destruction go (disable, then destroy
//      callbacks); scene activations and unloads that are due complete.
//
// Lifecycle rules: a component wakes once, when its object is first active in the
// hierarchy (a disabled component still wakes), and enables each time it becomes active
// and enabled; in a freshly activated scene every wake and enable finishes before any
// start; activation inside a frame wakes and enables at once, inside the call. A callback
// that throws is logged as an error and the frame goes on.
class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world; throws EngineError when there is none.
  static World& Current();
  static World* CurrentOrNull();

  const WorldOptions& Options() const { return options_; }
  const std::filesystem::path& AssetsDir() const { return options_.assetsDir; }
  const std::filesystem::path& DataDir() const { return options_.dataDir; }

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }

  // Frames.
  void Step();
  void Step(double realSeconds);
  void StepFrames(int frames);
  // Fixed-step frames until at least `realSeconds` of real time have passed.
  void StepSeconds(double realSeconds);
  // Fixed-step frames until `condition` holds or `maxRealSeconds` pass; returns whether
  // it held.
  bool StepUntil(const std::function<bool()>& condition, double maxRealSeconds);
  bool IsInFrame() const { return inFrame_; }

  // Objects. A new object belongs to the active scene (or to its parent's scene).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Marks for destruction at the end of the frame (with its children).
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Keeps the object's root (and so the object) across single-mode scene loads.
  void DontDestroyOnLoad(GameObject& object);
  // Copies an object tree: components and their fields through the type registry, with
  // references inside the tree remapped to the copies. An active copy wakes and enables
  // inside the call.
  GameObject& Instantiate(GameObject& original, Transform* parent = nullptr);

  // A live object by path ("Root/Child") or, without '/', the first object of that name;
  // objects of scenes not yet activated are not found.
  GameObject* Find(std::string_view path) const;
  std::vector<GameObject*> RootObjects() const;
  // Every live object of a scene instance (GameObject::SceneId), active or not, including
  // those of a scene that is loaded but not activated yet (System::OnSceneLoaded), in
  // creation order.
  std::vector<GameObject*> ObjectsInScene(int sceneId) const;
  std::size_t ObjectCount() const { return objects_.size(); }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->destroyPending_ || o->dormant_ || (!includeInactive && !o->activeInHierarchy_)) continue;
      for (auto* c : o->GetComponents<T>()) out.push_back(c);
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  SceneManager& Scenes() { return *scenes_; }

  // Queues work for the main thread; it runs at the start of the next frame. Safe to call
  // from any thread.
  void Post(std::function<void()> work);

  // A system of this world, created on first use.
  template <class S>
  S& GetSystem() {
    if (auto it = systemsByType_.find(typeid(S)); it != systemsByType_.end()) return static_cast<S&>(*it->second);
    auto system = std::make_unique<S>(*this);
    S& ref = *system;
    AddSystem(typeid(S), std::move(system));
    return ref;
  }
  template <class S>
  S* FindSystem() const {
    auto it = systemsByType_.find(typeid(S));
    return it == systemsByType_.end() ? nullptr : static_cast<S*>(it->second);
  }

  // Sends OnApplicationPause to every active component.
  void SetApplicationPaused(bool paused);
  bool IsApplicationPaused() const { return paused_; }

  // Calls `fn` for a component's hook and logs an exception as an error.
  template <class F>
  void Guard(Component& component, const char* hook, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportException(&component, hook, e.what());
    } catch (...) {
      ReportException(&component, hook, "unknown exception");
    }
  }
  void ReportException(const Component* component, std::string_view where, std::string_view what);

  RoutineScheduler& Routines() { return *routines_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;
  friend class SceneLoader;

  void AddSystem(std::type_index type, std::unique_ptr<System> system);
  GameObject& CreateObjectInScene(std::string name, Transform* parent, int sceneId, bool dormant);
  void AttachComponent(GameObject& object, std::shared_ptr<Component> component);
  void SetActive(GameObject& object, bool active);
  void SetEnabled(Component& component, bool enabled);
  void SetParent(Transform& child, Transform* parent, bool worldPositionStays);
  void RefreshHierarchy(GameObject& root);
  void Wake(GameObject& object);
  void Sleep(GameObject& object);
  void QueueStart(Component& component);
  void FlushStarts();
  void RunUpdates();
  void RunLateUpdates();
  void FlushDestroys();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void RemoveDestroyed();
  void ActivateDormant(GameObject& root);
  void DestroySceneObjects(int sceneId, bool keepKept);
  void RunPosted();
  GameObject& CloneTree(GameObject& original, Transform* parent, int sceneId,
                        std::vector<std::pair<GameObject*, GameObject*>>& objectMap,
                        std::vector<std::pair<Component*, Component*>>& componentMap);

  WorldOptions options_;
  World* previousCurrent_ = nullptr;
  Time time_;
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::vector<Component*> pendingStarts_;
  std::vector<std::weak_ptr<GameObject>> destroyQueue_;
  std::vector<std::weak_ptr<Component>> componentDestroyQueue_;
  bool anyDestroyed_ = false;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<std::unique_ptr<System>> systems_;  // sorted by Order(), then creation
  std::map<std::type_index, System*> systemsByType_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  bool inFrame_ = false;
  bool paused_ = false;
  bool tearingDown_ = false;
};

}  // namespace engine
