#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

class RoutineScheduler;

struct WorldOptions {
  // Scene files, clip lists, settings. Defaults to the source tree's assets folder, or
  // the QUILLMERE_ASSETS environment variable when set.
  std::filesystem::path assetsDir;
  // The app's persistent data folder. Defaults to QUILLMERE_DATA_DIR, else
  // $XDG_DATA_HOME/quillmere, else ~/.local/share/quillmere, else quillmere in the
  // system's temporary folder; when none of them can be had the world's constructor
  // throws EngineError saying so.
  std::filesystem::path dataDir;
  // The duration of one frame for Step() without an argument.
  double fixedStep = 1.0 / 60.0;
};

namespace detail {
// A world's table of objects or components: slots that hold a target and a generation
// that changes when the target is released. Slots are reused; the table never shrinks.
class SlotTable {
 public:
  explicit SlotTable(const Slot** mirror) : mirror_(mirror) {}
  Handle Acquire(void* target, std::uint32_t world);
  // The target's slot reads as empty from here on.
  void Release(const Handle& handle);

 private:
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  const Slot** mirror_;  // the world's entry in the process-wide table, kept pointing at slots_
};
}  // namespace detail

// The world: every object, the scenes, the clocks, the routines, the main-thread queue and
// the engine's systems. The driver owns it and steps it frame by frame; each test builds
// its own. Objects and components live in the world's tables, referred to from outside by
// Ref<T> handles, and are freed at the end of the frame in which they are destroyed.
//
// The current world (World::Current) is the one static game code reaches (preferences,
// the device, physics queries without a component at hand): it is set by the driver or a
// test with a CurrentWorld guard, and a world is current while it steps a frame or loads a
// scene at once.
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
// that throws is logged as an error and the frame goes on. Update and LateUpdate reach only
// the components whose type overrides them, in the order the components were made.
class World final : private SceneHost {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world of this thread (see CurrentWorld); throws EngineError when none is
  // set or it has been destroyed.
  static World& Current();
  static World* CurrentOrNull();

  // A number no other world of this process has or will have.
  std::uint32_t Serial() const { return serial_; }

  const WorldOptions& Options() const { return options_; }
  const std::filesystem::path& AssetsDir() const { return options_.assetsDir; }
  const std::filesystem::path& DataDir() const { return options_.dataDir; }

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }

  // This world's layer names and log sinks.
  LayerTable& GetLayers() { return layers_; }
  const LayerTable& GetLayers() const { return layers_; }
  LogSinks& GetLog() { return log_; }

  // Grows with every change of a transform's local pose or parent in this world (and gives
  // the changed transform and everything under it their new Transform::WorldVersion).
  // Caches of world poses compare it to skip looking at transforms when nothing moved.
  std::uint64_t TransformChangeCount() const { return transformChanges_; }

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
    for (const GameObject* o : objects_) {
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

  // SceneHost: what the scene manager and loader reach.
  World& GetWorld() override { return *this; }
  GameObject& CreateDormantObject(std::string name, Transform* parent, int sceneId) override;
  Component& AttachDormantComponent(GameObject& object, const TypeInfo& type, bool enabled) override;
  void DestroyScene(int sceneId) override;
  void ReleaseDestroyed() override { FlushDestroys(); }
  void ActivateScene(std::span<const Ref<GameObject>> roots) override;
  void NotifySceneLoaded(int sceneId) override;
  void NotifySceneUnloaded(int sceneId) override;

  void AddSystem(std::type_index type, std::unique_ptr<System> system);
  GameObject& CreateObjectInScene(std::string name, Transform* parent, int sceneId, bool dormant);
  // `type` is the component's registered type, or nullptr to look it up.
  Component& AttachComponent(GameObject& object, std::unique_ptr<Component> component, const TypeInfo* type, bool hasUpdate,
                             bool hasLateUpdate, bool enabled);
  Component& AttachRegistered(GameObject& object, const TypeInfo& type, bool enabled);
  void SetActive(GameObject& object, bool active);
  void SetEnabled(Component& component, bool enabled);
  void SetParent(Transform& child, Transform* parent, bool worldPositionStays);
  void SetActiveInHierarchy(GameObject& object, bool active);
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
  void RunPosted();
  GameObject& CloneTree(GameObject& original, Transform* parent, int sceneId,
                        std::vector<std::pair<GameObject*, GameObject*>>& objectMap,
                        std::vector<std::pair<Component*, Component*>>& componentMap);

  WorldOptions options_;
  std::uint32_t serial_ = 0;
  detail::SlotTable objectSlots_;
  detail::SlotTable componentSlots_;
  Time time_;
  LayerTable layers_;
  LogSinks log_;
  std::uint64_t transformChanges_ = 0;
  // Creation order; the slot tables own the objects and components.
  std::vector<GameObject*> objects_;
  std::vector<Component*> components_;
  // The components whose type overrides Update / LateUpdate, in creation order.
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Component*> pendingStarts_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  // Reused by the frame so that a steady frame allocates nothing.
  std::vector<Component*> startBatch_;
  std::vector<Component*> startsKept_;
  std::vector<Ref<GameObject>> destroyBatch_;
  std::vector<Ref<Component>> componentDestroyBatch_;
  std::vector<Component*> releasedComponents_;
  std::vector<GameObject*> releasedObjects_;
  bool anyDestroyed_ = false;
  bool releasing_ = false;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<std::unique_ptr<System>> systems_;  // sorted by Order(), then creation
  std::map<std::type_index, System*> systemsByType_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;
  bool inFrame_ = false;
  bool paused_ = false;
  bool tearingDown_ = false;
};

// Makes a world the current one of this thread for the guard's life (World::Current). Guards
// nest; when one goes, the world of the latest guard still alive is current again, whatever
// order they go in. A guard whose world is destroyed first leaves no current world behind
// it, never a dangling one.
class CurrentWorld {
 public:
  explicit CurrentWorld(World& world);
  ~CurrentWorld();
  CurrentWorld(const CurrentWorld&) = delete;
  CurrentWorld& operator=(const CurrentWorld&) = delete;

 private:
  std::uint32_t serial_;
  std::uint64_t id_;
};

}  // namespace engine
