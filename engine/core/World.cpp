/*
 * Runs a world of objects and components: creates them, calls their life-cycle hooks, steps them
 * frame by frame and destroys them. References hold handles naming a world, a slot and a
 * generation, so one to something released reads as empty. Activity is cached in flags on objects
 * and components, which the dispatch loops test before calling a hook. Destroy requests are
 * queued; a flush runs the disable and destroy callbacks, and a final pass releases the memory.
 * Cloned trees are built dormant and activated once their fields are complete.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/TypeRegistry.h"

#ifndef QUILLMERE_ASSETS_DIR
// Fallback for builds that do not define the folder themselves; being relative, it depends on the
// working directory.
#define QUILLMERE_ASSETS_DIR "assets"
#endif

namespace engine {

// ---------------------------------------------------------------- the world table

namespace detail {
namespace {
// What the empty handle finds: generation 0, no target.
constinit Slot gEmptySlot[1] = {};
}  // namespace

// Constant-initialised and never destroyed: handles in statics may be looked up at exit.
constinit WorldEntry gWorlds[kMaxWorlds] = {{0, gEmptySlot, gEmptySlot, nullptr}};

namespace {
// Guards the claiming and freeing of entries in gWorlds, and gLastSerial.
constinit std::mutex gWorldsMutex;
constinit std::uint32_t gLastSerial = 0;

// Finds a free table entry and returns the serial that names it. The low bits of the serial choose
// the entry and the whole serial is stored in it, so a later world in the same entry has a
// different serial and old handles do not match it.
std::uint32_t RegisterWorld(World* world) {
  std::lock_guard lock(gWorldsMutex);
  for (std::uint32_t attempt = 0; attempt < 4 * kMaxWorlds; ++attempt) {
    const std::uint32_t serial = ++gLastSerial;
    const std::uint32_t index = serial & kWorldMask;
    // Entry 0 belongs to the empty handle, and serial 0 marks a free entry; the counter can reach
    // 0 again by wrapping. A taken entry is passed over by trying the next serial.
    if (serial == 0 || index == 0 || gWorlds[index].serial != 0) continue;
    gWorlds[index] = {serial, gEmptySlot, gEmptySlot, world};
    return serial;
  }
  ThrowEngineError(fmt::format("more than {} worlds exist at once", kMaxWorlds - 1));
}

void UnregisterWorld(std::uint32_t serial) {
  std::lock_guard lock(gWorldsMutex);
  WorldEntry& entry = gWorlds[serial & kWorldMask];
  // The comparison makes a repeated call harmless, even when another world has taken the entry
  // since.
  if (entry.serial == serial) entry = {0, gEmptySlot, gEmptySlot, nullptr};
}
}  // namespace

// Reuses the most recently freed slot, otherwise appends one. New slots start at generation 1,
// because generation 0 belongs to the empty handle.
Handle SlotTable::Acquire(void* target, std::uint32_t world) {
  std::uint32_t index = 0;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    // Appending may move the array, so the pointer that lookups go through is refreshed straight
    // afterwards.
    slots_.push_back({nullptr, 1});
    *mirror_ = slots_.data();
  }
  slots_[index].target = target;
  return {index, slots_[index].generation, world};
}

// Raising the generation is what empties old references: a handle {3, 1} stops matching once slot
// 3 is at generation 2. The caller still has to delete the target itself.
void SlotTable::Release(const Handle& handle) {
  Slot& slot = slots_[handle.index];
  ENGINE_CHECK(slot.generation == handle.generation && slot.target, "released a slot twice");
  slot.target = nullptr;
  // A slot whose generation wraps is retired, so that no old handle can match it again.
  if (++slot.generation != 0) free_.push_back(handle.index);
}

}  // namespace detail

// ---------------------------------------------------------------- the current world

namespace {

// The guards of this thread, latest last. Fixed, so that a frame's own guard allocates
// nothing.
struct CurrentStack {
  static constexpr int kDepth = 64;
  struct Entry {
    std::uint64_t id;
    std::uint32_t serial;
  };
  Entry entries[kDepth];
  int size = 0;
  // Source of guard ids on this thread; ids let a guard find its own entry wherever it sits in the
  // stack.
  std::uint64_t lastId = 0;
};
// Initial-exec: the engine is linked at start-up, never loaded later, so its TLS is static.
__attribute__((tls_model("initial-exec"))) thread_local CurrentStack gCurrent;

}  // namespace

// Stores the serial instead of a pointer, so a world destroyed while the guard lives is noticed on
// lookup. Stack and ids are per thread, so a guard has to end on the thread that made it.
CurrentWorld::CurrentWorld(World& world) : serial_(world.Serial()), id_(++gCurrent.lastId) {
  ENGINE_CHECK(gCurrent.size < CurrentStack::kDepth, "current-world guards nest too deep");
  gCurrent.entries[gCurrent.size++] = {id_, serial_};
}

// Guards may end out of order, so the entry is found by id and the later ones move down. With A, B
// and C on the stack, ending B leaves A and C, and C stays current.
CurrentWorld::~CurrentWorld() {
  for (int i = gCurrent.size - 1; i >= 0; --i) {
    if (gCurrent.entries[i].id != id_) continue;
    for (int j = i + 1; j < gCurrent.size; ++j) gCurrent.entries[j - 1] = gCurrent.entries[j];
    --gCurrent.size;
    return;
  }
}

// Looks at the latest guard alone: if its world is gone the result is null, even when an outer
// guard names a living world.
World* World::CurrentOrNull() {
  return gCurrent.size == 0 ? nullptr : detail::ResolveWorld(gCurrent.entries[gCurrent.size - 1].serial);
}

World& World::Current() {
  ENGINE_CHECK(gCurrent.size > 0, "no current world: the driver or the test sets one with a CurrentWorld guard");
  World* world = CurrentOrNull();
  ENGINE_CHECK(world != nullptr, "the current world has been destroyed");
  return *world;
}

// ---------------------------------------------------------------- construction

namespace {

// Empty, with `error` set, when the environment names no folder and the system's
// temporary folder is unusable.
std::filesystem::path DefaultDataDir(std::string& error) {
  // An environment variable that is set but empty counts as unset, here and in the checks below.
  // With only HOME=/home/me the result is /home/me/.local/share/quillmere.
  if (const char* d = std::getenv("QUILLMERE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "quillmere";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local" / "share" / "quillmere";
  std::error_code ec;
  // The error_code overload reports failure without throwing, so the constructor can first give
  // back its table entry.
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) {
    error = "no data folder: QUILLMERE_DATA_DIR, XDG_DATA_HOME and HOME are unset and the temporary folder is unusable (" +
            ec.message() + ")";
    return {};
  }
  return tmp / "quillmere";
}

std::filesystem::path DefaultAssetsDir() {
  if (const char* a = std::getenv("QUILLMERE_ASSETS"); a && *a) return a;
  return QUILLMERE_ASSETS_DIR;
}

// Pre-order list of an object tree.
void Collect(GameObject& root, std::vector<GameObject*>& out) {
  // The parent goes in before its children; RefreshHierarchy depends on this order, as a child's
  // state is worked out from its parent's fresh one.
  out.push_back(&root);
  for (Transform* child : root.GetTransform().Children()) Collect(child->GetGameObject(), out);
}

// References to an object's components, taken before calling out: a callback may add
// components, and references never reach a component that is gone.
std::vector<Ref<Component>> ComponentRefs(const GameObject& object) {
  std::vector<Ref<Component>> refs;
  refs.reserve(object.Components().size());
  for (Component* c : object.Components()) refs.push_back(c->AsRef());
  return refs;
}

}  // namespace

// The world is registered first, because both slot tables need the address of their place in its
// table entry.
World::World(WorldOptions options)
    : options_(std::move(options)),
      serial_(detail::RegisterWorld(this)),
      objectSlots_(&detail::gWorlds[serial_ & detail::kWorldMask].objects),
      componentSlots_(&detail::gWorlds[serial_ & detail::kWorldMask].components) {
  if (options_.assetsDir.empty()) options_.assetsDir = DefaultAssetsDir();
  std::string problem;
  if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir(problem);
  // Written as a negation so that NaN is refused too.
  if (!(options_.fixedStep > 0.0)) problem = "the fixed step must be positive";
  if (!problem.empty()) {
    // A constructor that throws gets no destructor call, so the entry is given back by hand.
    detail::UnregisterWorld(serial_);
    ThrowEngineError(problem);
  }
  layers_.LoadFile(options_.assetsDir / "settings" / "layers.json");
  scenes_ = std::make_unique<SceneManager>(static_cast<SceneHost&>(*this));
  routines_ = std::make_unique<RoutineScheduler>(*this);
}

World::~World() {
  tearingDown_ = true;
  // From here on every reference into this world reads as empty, and it is nobody's
  // current world.
  detail::UnregisterWorld(serial_);
  // Routine frames and components may refer to systems, so they go first; components
  // before objects, since their destructors may still look at their object.
  routines_->Clear();
  pendingStarts_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  // A component's destructor may attach further components. Each round takes the whole list away
  // first, and the loop goes on until no new ones appear.
  while (!components_.empty()) {
    std::vector<Component*> components = std::move(components_);
    components_.clear();
    for (Component* c : components) delete c;
  }
  while (!objects_.empty()) {
    std::vector<GameObject*> objects = std::move(objects_);
    objects_.clear();
    for (GameObject* o : objects) {
      // Links are cut across the whole batch before the first delete, since objects go in list
      // order and a parent or child may already be gone.
      o->transform_.children_.clear();
      o->transform_.parent_ = nullptr;
      o->components_.clear();
    }
    for (GameObject* o : objects) delete o;
  }
  // Systems then go one by one from the back, the reverse of their running order.
  scenes_.reset();
  while (!systems_.empty()) systems_.pop_back();
}

// Keeps systems_ sorted by Order(). upper_bound puts a newcomer behind equals, so systems of the
// same order run as they were added: a second 20 added to 10, 20, 30 lands just before 30.
void World::AddSystem(std::type_index type, std::unique_ptr<System> system) {
  System* raw = system.get();
  auto pos = std::upper_bound(systems_.begin(), systems_.end(), raw->Order(),
                              [](int order, const std::unique_ptr<System>& s) { return order < s->Order(); });
  systems_.insert(pos, std::move(system));
  systemsByType_[type] = raw;
}

void World::ReportException(const Component* component, std::string_view where, std::string_view what) {
  if (component) {
    Log::Error(fmt::format("Exception in {}.{} on '{}': {}", component->TypeName(), where, component->GetGameObject().Path(), what));
  } else {
    Log::Error(fmt::format("Exception in {}: {}", where, what));
  }
}

// ---------------------------------------------------------------- frames

void World::Step() { Step(options_.fixedStep); }

void World::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

// Runs whole fixed steps until the clock reaches the end. The 1e-9 allowance absorbs rounding: if
// the clock gains 0.02 per step, 0.1 seconds takes 5 steps, even when the sum falls a hair short.
// Zero or a negative time steps nothing.
void World::StepSeconds(double realSeconds) {
  const double end = time_.GetRealtime() + realSeconds - 1e-9;
  while (time_.GetRealtime() < end) Step();
}

// The condition is tested before the first step and again after each one, ahead of the time limit,
// so success on the last step still counts. A limit of 0 tests once without stepping.
bool World::StepUntil(const std::function<bool()>& condition, double maxRealSeconds) {
  const double end = time_.GetRealtime() + maxRealSeconds;
  while (!condition()) {
    if (time_.GetRealtime() >= end) return false;
    Step();
  }
  return true;
}

void World::Step(double realSeconds) {
  // The batch buffers such as startBatch_ and running_ are members in use during a frame; a nested
  // step would overwrite them.
  ENGINE_CHECK(!inFrame_, "Step called inside a frame");
  // The frame's callbacks see this world as the current one (it usually is already).
  std::optional<CurrentWorld> current;
  // Skipping the guard when this world is already current avoids a needless entry on the limited
  // stack.
  if (CurrentOrNull() != this) current.emplace(*this);
  inFrame_ = true;
  // 1. clocks, input, continuations
  time_.Advance(realSeconds);
  // Systems are reached by index, with the size read anew, because a system may add another and
  // make the vector reallocate.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame(time_);
  // Continuations run before starts and updates, so what they create can start in this same frame.
  RunPosted();
  // 2. starts and updates
  FlushStarts();
  RunUpdates();
  // 3. routines, timers
  routines_->ResumeDue();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->AdvanceTimers(time_);
  // 4. movement, colliders, triggers
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Move(time_);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterMove(time_);
  // 5. late starts, late updates, cameras
  FlushStarts();
  // Follows a second FlushStarts, so a component enabled during updates, routines or movement can
  // have its Start before its first LateUpdate.
  RunLateUpdates();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterLateUpdate(time_);
  // 6. destruction, scene activation
  FlushDestroys();
  // Comes after the first flush, so scene changes see this frame's destroyed objects already
  // released.
  scenes_->CompleteDue();
  // Activating or unloading scenes can mark and queue more objects; this flush releases them
  // before the frame ends.
  FlushDestroys();
  inFrame_ = false;
}

void World::RunPosted() {
  {
    std::lock_guard lock(postedMutex_);
    if (posted_.empty()) return;
    // Swapping under the lock and running outside it lets a continuation call Post without
    // deadlock. What it posts waits for the next frame.
    running_.swap(posted_);
  }
  for (auto& w : running_) {
    try {
      w();
    } catch (const std::exception& e) {
      // A failed continuation is logged and the rest still run.
      ReportException(nullptr, "main-thread continuation", e.what());
    }
  }
  running_.clear();
}

// Takes the lock, so other threads can hand work to the thread that steps the world.
void World::Post(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
}

void World::FlushStarts() {
  // A start may enable further components, whose starts run in the same flush. Components
  // that cannot start yet (disabled again before the flush) wait for their next enable.
  bool progressed = true;
  // Repeats until a pass starts nothing. If A's Start enables B, B lands in pendingStarts_ and the
  // next pass starts it. Without the progress test, components that cannot start yet would keep
  // the loop turning for ever.
  while (progressed && !pendingStarts_.empty()) {
    progressed = false;
    startBatch_.clear();
    startBatch_.swap(pendingStarts_);
    startsKept_.clear();
    for (Component* c : startBatch_) {
      if (c->destroyPending_ || c->started_) {
        c->startQueued_ = false;
        continue;
      }
      if (!c->activeAndEnabled_) {
        // startQueued_ stays true for a component that waits, so enabling it again does not queue
        // it twice.
        startsKept_.push_back(c);
        continue;
      }
      c->startQueued_ = false;
      // Set before the call, so that enabling the component from inside its own Start does not
      // queue another one.
      c->started_ = true;
      progressed = true;
      Guard(*c, "Start", [c] { c->Start(); });
    }
    // Waiting components go back in front of those queued during this pass, keeping the order in
    // which they were queued.
    pendingStarts_.insert(pendingStarts_.begin(), startsKept_.begin(), startsKept_.end());
  }
}

// The two dispatch loops read only the components that have the hook, and their cached
// state. Components added during the loop wait for the next frame (the count is taken
// first); nothing is released before the end of the frame.
void World::RunUpdates() {
  const std::size_t count = updaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Read by index, as a hook that attaches a component can make the vector reallocate.
    Component* c = updaters_[i];
    if (c->started_ && c->activeAndEnabled_) Guard(*c, "Update", [c] { c->Update(); });
  }
}

// The count is taken here, after RunUpdates, so a component attached during an update can get its
// LateUpdate in the same frame, one frame before its first Update.
void World::RunLateUpdates() {
  const std::size_t count = lateUpdaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = lateUpdaters_[i];
    if (c->started_ && c->activeAndEnabled_) Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
  }
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(std::string name, Transform* parent) {
  // A child belongs to its parent's scene, whichever scene is active.
  int sceneId = parent ? parent->GetGameObject().sceneId_ : scenes_->ActiveSceneId();
  return CreateObjectInScene(std::move(name), parent, sceneId, false);
}

// Makes the object and links it, without calling any hook. The world owns it through the plain
// pointer in objects_ until RemoveDestroyed or the destructor deletes it.
GameObject& World::CreateObjectInScene(std::string name, Transform* parent, int sceneId, bool dormant) {
  auto* object = new GameObject(*this, std::move(name));
  object->handle_ = objectSlots_.Acquire(object, serial_);
  object->sceneId_ = sceneId;
  object->dormant_ = dormant;
  if (parent) {
    object->transform_.parent_ = parent;
    parent->children_.push_back(&object->transform_);
    object->keepAcrossLoads_ = parent->GetGameObject().keepAcrossLoads_;
    object->transform_.NoteChange();
  }
  objects_.push_back(object);
  // Active needs all three: its own switch on, not dormant, and an active parent if there is one.
  object->activeInHierarchy_ = object->activeSelf_ && !object->dormant_ && (!parent || parent->GetGameObject().activeInHierarchy_);
  return *object;
}

GameObject& World::CreateDormantObject(std::string name, Transform* parent, int sceneId) {
  // Just the root carries the dormant flag; children are inactive through their parent, so
  // clearing one flag can wake the whole tree.
  return CreateObjectInScene(std::move(name), parent, sceneId, parent == nullptr);
}

Component& World::AttachDormantComponent(GameObject& object, const TypeInfo& type, bool enabled) {
  return AttachRegistered(object, type, enabled);
}

Component& World::AttachRegistered(GameObject& object, const TypeInfo& type, bool enabled) {
  // The type must be a component type, since Create returns null for a record and AttachComponent
  // uses the pointer at once.
  return AttachComponent(object, type.Create(), &type, type.HasUpdate(), type.HasLateUpdate(), enabled);
}

// Takes ownership and enters the component in every list it needs before any hook runs, so Awake
// can already use references to it. On an inactive object no hook runs here; Wake sends them when
// the object becomes active.
Component& World::AttachComponent(GameObject& object, std::unique_ptr<Component> component, const TypeInfo* type, bool hasUpdate,
                                  bool hasLateUpdate, bool enabled) {
  Component& c = *component.release();
  c.owner_ = &object;
  // typeid on the reference gives the dynamic type. The lookup yields null for an unregistered
  // type, which CloneTree checks for.
  c.type_ = type ? type : TypeRegistry::Instance().Find(std::type_index(typeid(c)));
  c.enabled_ = enabled;
  c.hasUpdate_ = hasUpdate;
  c.hasLateUpdate_ = hasLateUpdate;
  c.handle_ = componentSlots_.Acquire(&c, serial_);
  object.components_.push_back(&c);
  components_.push_back(&c);
  if (hasUpdate) updaters_.push_back(&c);
  if (hasLateUpdate) lateUpdaters_.push_back(&c);
  c.RefreshActive();
  if (object.activeInHierarchy_) {
    c.awoken_ = true;
    Guard(c, "Awake", [&c] { c.Awake(); });
    // Awake may have disabled the component or deactivated its object, so the state is read again.
    if (c.enabled_ && object.activeInHierarchy_ && !c.destroyPending_) {
      c.enableSent_ = true;
      Guard(c, "OnEnable", [&c] { c.OnEnable(); });
      QueueStart(c);
    }
  }
  return c;
}

// The two flags keep a component in the queue at most once and keep a started one out, however
// often it is disabled and enabled.
void World::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

// Changes the object's own switch; whether hooks follow depends on its parents. Under an inactive
// parent the switch is stored and takes effect when the parent wakes.
void World::SetActive(GameObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  RefreshHierarchy(object);
}

void World::SetEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  c.RefreshActive();
  // Before Awake, or on an inactive object, storing the flag is enough: Wake reads enabled_ later
  // and sends OnEnable then.
  if (!c.awoken_ || !c.owner_->activeInHierarchy_ || c.destroyPending_) return;
  if (enabled) {
    // enableSent_ records that OnEnable went out without a matching OnDisable yet, so the two
    // alternate here. It is set before the call, so that toggling from inside the hook sees the
    // new state.
    if (!c.enableSent_) {
      c.enableSent_ = true;
      Guard(c, "OnEnable", [&c] { c.OnEnable(); });
      QueueStart(c);
    }
  } else if (c.enableSent_) {
    c.enableSent_ = false;
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
  }
}

// Components cache their own activity, so the flag must be changed here and not on the object
// alone, or the dispatch loops would go on with stale values.
void World::SetActiveInHierarchy(GameObject& object, bool active) {
  object.activeInHierarchy_ = active;
  for (Component* c : object.components_) c->RefreshActive();
}

void World::RefreshHierarchy(GameObject& root) {
  std::vector<GameObject*> subtree;
  Collect(root, subtree);
  std::vector<Ref<GameObject>> woke;
  std::vector<Ref<GameObject>> slept;
  for (GameObject* o : subtree) {
    const Transform* parent = o->transform_.parent_;
    // Parents come first in the list, so the parent's flag is already fresh. Switching off a root
    // whose child has its own switch on turns the child inactive in this same pass.
    const bool now = o->activeSelf_ && !o->dormant_ && !o->destroyPending_ && (!parent || parent->GetGameObject().activeInHierarchy_);
    if (now == o->activeInHierarchy_) continue;
    SetActiveInHierarchy(*o, now);
    (now ? woke : slept).push_back(o->AsRef());
  }
  // Flags first, callbacks after: a component waking in a parent already sees its
  // children active. Each callback re-checks, since an earlier one may have changed things.
  for (const Ref<GameObject>& o : slept)
    if (GameObject* object = o.Get()) Sleep(*object);
  for (const Ref<GameObject>& o : woke)
    if (GameObject* object = o.Get()) Wake(*object);
}

// Sends Awake to components that have not had it, even disabled ones, then OnEnable to the enabled
// ones. Components are handled one at a time, so the first has had both hooks before the second
// wakes.
void World::Wake(GameObject& object) {
  const Ref<GameObject> self = object.AsRef();
  for (const Ref<Component>& ref : ComponentRefs(object)) {
    Component* c = ref.Get();
    if (!self || !c || !object.activeInHierarchy_ || c->destroyPending_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      Guard(*c, "Awake", [c] { c->Awake(); });
    }
    // Awake can disable the component, send OnEnable itself by toggling, or put the object to
    // sleep, so every condition is tested again.
    if (ref && self && c->enabled_ && !c->enableSent_ && object.activeInHierarchy_ && !c->destroyPending_) {
      c->enableSent_ = true;
      Guard(*c, "OnEnable", [c] { c->OnEnable(); });
      QueueStart(*c);
    }
  }
}

void World::Sleep(GameObject& object) {
  const Ref<GameObject> self = object.AsRef();
  for (const Ref<Component>& ref : ComponentRefs(object)) {
    Component* c = ref.Get();
    // A callback may have activated the object again; the rest stay enabled then.
    if (!self || object.activeInHierarchy_) break;
    if (!c) continue;
    // Routines stop for disabled components as well, and before OnDisable runs.
    routines_->StopAllOf(*c);
    if (c->enableSent_) {
      c->enableSent_ = false;
      Guard(*c, "OnDisable", [c] { c->OnDisable(); });
    }
  }
}

void World::SetParent(Transform& child, Transform* parent, bool worldPositionStays) {
  if (child.parent_ == parent) return;
  // A cycle in the tree would make Collect recurse without end.
  ENGINE_CHECK(!parent || !parent->IsChildOf(child), "an object cannot become a child of its own subtree");
  // Read while the old parent is still linked, since world values depend on the chain of parents.
  const glm::vec3 position = child.GetPosition();
  const glm::quat rotation = child.GetRotation();
  const glm::vec3 scale = child.GetLossyScale();
  if (child.parent_) std::erase(child.parent_->children_, &child);
  child.parent_ = parent;
  child.NoteChange();
  GameObject& object = child.GetGameObject();
  // With a null parent the object becomes a root and keeps its scene and its keep-across-loads
  // flag.
  if (parent) {
    parent->children_.push_back(&child);
    object.sceneId_ = parent->GetGameObject().sceneId_;
    object.keepAcrossLoads_ = parent->GetGameObject().keepAcrossLoads_;
  }
  if (worldPositionStays) {
    child.SetPositionAndRotation(position, rotation);
    if (parent) {
      const glm::vec3 ps = parent->GetLossyScale();
      // Divides axis by axis: world scale 6 under a parent of scale 2 gives local scale 3. Where
      // the parent's scale is 0 the world value is kept, which avoids dividing by zero.
      child.localScale_ = glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                    ps.z != 0 ? scale.z / ps.z : scale.z);
    } else {
      child.localScale_ = scale;
    }
    child.NoteChange();
  }
  std::vector<GameObject*> subtree;
  Collect(object, subtree);
  for (GameObject* o : subtree) {
    o->sceneId_ = object.sceneId_;
    o->keepAcrossLoads_ = object.keepAcrossLoads_;
  }
  // Comes last, since activity under the new parent may differ and the hooks should see the
  // finished move.
  RefreshHierarchy(object);
}

// Queues the object and leaves it fully alive until the next flush. It may be queued several times
// before then; FlushDestroys skips an entry whose object is already marked or gone.
void World::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  destroyQueue_.push_back(object.AsRef());
  anyDestroyed_ = true;
}

void World::Destroy(Component& component) {
  if (component.destroyPending_) return;
  componentDestroyQueue_.push_back(component.AsRef());
  anyDestroyed_ = true;
}

void World::DontDestroyOnLoad(GameObject& object) {
  // Climbs to the root because DestroyScene decides by root and takes whole trees; a flag on a
  // child alone would not save it.
  GameObject* root = &object;
  while (root->transform_.parent_) root = &root->transform_.parent_->GetGameObject();
  std::vector<GameObject*> subtree;
  Collect(*root, subtree);
  for (GameObject* o : subtree) {
    o->keepAcrossLoads_ = true;
    o->sceneId_ = 0;
  }
}

void World::FlushDestroys() {
  // The batches are the world's own buffers; a destroy callback that flushes again (a scene
  // loaded at once from inside one) leaves the work to this loop.
  if (!destroyBatch_.empty() || !componentDestroyBatch_.empty()) return;
  // Callbacks may queue more destruction, which the next round picks up. The swaps need empty
  // batches, hence the clearing at the end of each round.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    destroyBatch_.swap(destroyQueue_);
    componentDestroyBatch_.swap(componentDestroyQueue_);
    for (const Ref<Component>& ref : componentDestroyBatch_)
      if (Component* c = ref.Get(); c && !c->destroyPending_) DestroyComponentNow(*c);
    for (const Ref<GameObject>& ref : destroyBatch_)
      if (GameObject* o = ref.Get(); o && !o->destroyPending_) DestroyNow(*o);
    destroyBatch_.clear();
    componentDestroyBatch_.clear();
  }
  // Releasing waits until both queues are empty, so pointers used by the callbacks above stay
  // valid throughout.
  if (anyDestroyed_) RemoveDestroyed();
}

// Runs the callbacks for a whole subtree and marks it, but frees nothing; RemoveDestroyed does
// that. References are used because the callbacks can change the tree.
void World::DestroyNow(GameObject& object) {
  std::vector<GameObject*> subtree;
  Collect(object, subtree);
  std::vector<Ref<GameObject>> refs;
  refs.reserve(subtree.size());
  // Disable first (everything that was active), then the destroy callbacks.
  for (GameObject* o : subtree) refs.push_back(o->AsRef());
  for (const Ref<GameObject>& ref : refs) {
    GameObject* o = ref.Get();
    if (!o) continue;
    if (o->activeInHierarchy_) {
      SetActiveInHierarchy(*o, false);
      Sleep(*o);
    }
    // Set after Sleep, so each object is marked once its disable callbacks are done.
    o->destroyPending_ = true;
  }
  for (const Ref<GameObject>& ref : refs) {
    GameObject* o = ref.Get();
    if (!o) continue;
    for (const Ref<Component>& cref : ComponentRefs(*o)) {
      Component* c = cref.Get();
      if (!c) continue;
      routines_->StopAllOf(*c);
      c->destroyPending_ = true;
      c->RefreshActive();
      if (c->awoken_) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
    }
  }
  // Unlinked after the callbacks, so they still see the object's full path. A surviving parent
  // would otherwise keep a pointer to a deleted transform; links inside the subtree are cut on
  // release.
  if (Transform* parent = object.transform_.parent_) {
    std::erase(parent->children_, &object.transform_);
    object.transform_.parent_ = nullptr;
    object.transform_.NoteChange();
  }
  // DestroyScene comes here without using the queues, so this flag is what makes the next flush
  // release the objects.
  anyDestroyed_ = true;
}

// Disables, stops routines, marks and then notifies. The component stays in its object's list
// until RemoveDestroyed, so loops over that list keep valid pointers.
void World::DestroyComponentNow(Component& c) {
  if (c.enableSent_) {
    c.enableSent_ = false;
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  routines_->StopAllOf(c);
  c.destroyPending_ = true;
  c.RefreshActive();
  if (c.awoken_) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
  anyDestroyed_ = true;
}

void World::RemoveDestroyed() {
  // Destructors may create or destroy things; what they destroy waits for the next flush.
  if (releasing_) return;
  releasing_ = true;
  // Cleared at the start, so that a destroy requested by a destructor sets it again for the next
  // flush.
  anyDestroyed_ = false;
  // A component added to an object after the object's destroy callbacks goes with it.
  for (GameObject* o : objects_)
    if (o->destroyPending_)
      for (Component* c : o->components_)
        if (!c->destroyPending_) {
          c->destroyPending_ = true;
          c->RefreshActive();
        }
  const auto gone = [](const Component* c) { return c->destroyPending_; };
  releasedComponents_.clear();
  releasedObjects_.clear();
  // Collects what is dying while dropping it from the world's lists. All lists holding plain
  // pointers must be purged before the first delete below.
  std::erase_if(components_, [&](Component* c) {
    if (!gone(c)) return false;
    releasedComponents_.push_back(c);
    return true;
  });
  std::erase_if(updaters_, gone);
  std::erase_if(lateUpdaters_, gone);
  std::erase_if(pendingStarts_, gone);
  std::erase_if(objects_, [&](GameObject* o) {
    if (!o->destroyPending_) return false;
    releasedObjects_.push_back(o);
    return true;
  });
  for (Component* c : releasedComponents_) {
    GameObject& owner = *c->owner_;
    // A dying owner's list is cleared as a whole later; a surviving one has to drop this entry
    // now.
    if (!owner.destroyPending_) std::erase(owner.components_, c);
    componentSlots_.Release(c->handle_);
  }
  for (GameObject* o : releasedObjects_) {
    objectSlots_.Release(o->handle_);
    // A live object put under a dying one after its destroy callbacks becomes a root.
    for (Transform* child : o->transform_.children_)
      if (!child->GetGameObject().destroyPending_) {
        child->parent_ = nullptr;
        child->NoteChange();
      }
  }
  // Every reference to what goes reads as empty from here on. Components go before their
  // objects, since their destructors may still look at their object.
  for (Component* c : releasedComponents_) delete c;
  for (GameObject* o : releasedObjects_) {
    // Deletion follows list order, so the links are cut first to keep the destructor away from
    // neighbours already deleted.
    o->transform_.children_.clear();
    o->transform_.parent_ = nullptr;
    o->components_.clear();
    delete o;
  }
  releasedComponents_.clear();
  releasedObjects_.clear();
  releasing_ = false;
}

void World::ActivateDormant(GameObject& root) {
  // Clearing the flag changes nothing by itself; RefreshHierarchy then finds the tree newly active
  // and sends the hooks.
  root.dormant_ = false;
  RefreshHierarchy(root);
}

// Takes references, since waking one root may lead to the destruction of another.
void World::ActivateScene(std::span<const Ref<GameObject>> roots) {
  for (const Ref<GameObject>& root : roots)
    if (GameObject* r = root.Get(); r && !r->destroyPending_) ActivateDormant(*r);
}

void World::NotifySceneLoaded(int sceneId) {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneLoaded(sceneId);
}

void World::NotifySceneUnloaded(int sceneId) {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneUnloaded(sceneId);
}

// Gathers the roots of the scene, leaving out those kept across loads, and runs their destroy
// callbacks at once. Memory is released by the next FlushDestroys.
void World::DestroyScene(int sceneId) {
  std::vector<Ref<GameObject>> roots;
  for (GameObject* o : objects_) {
    if (o->transform_.parent_ || o->destroyPending_) continue;
    if (o->sceneId_ != sceneId || o->keepAcrossLoads_) continue;
    roots.push_back(o->AsRef());
  }
  // The whole scene is marked first, so that every disable callback of the scene already
  // sees every object of it on its way out, whatever the order of its roots.
  std::vector<GameObject*> subtree;
  for (const Ref<GameObject>& root : roots) {
    subtree.clear();
    Collect(*root, subtree);
    // The mark also turns a Destroy call made on these objects by a callback into a no-op.
    for (GameObject* o : subtree) o->destroyPending_ = true;
  }
  for (const Ref<GameObject>& root : roots)
    if (GameObject* r = root.Get()) DestroyNow(*r);
}

GameObject* World::Find(std::string_view path) const {
  // A slash selects comparison by full path: "Root/Door" matches that place alone, while "Door"
  // matches the first object of that name at any depth, in creation order. Inactive objects are
  // found too.
  const bool isPath = path.find('/') != std::string_view::npos;
  for (GameObject* o : objects_) {
    if (o->destroyPending_ || o->dormant_) continue;
    if (isPath ? o->Path() == path : o->name_ == path) {
      bool dormantRoot = false;
      // The search climbs to the root because children of a dormant tree do not carry the flag
      // themselves.
      for (const Transform* t = &o->transform_; t; t = t->parent_) dormantRoot |= t->GetGameObject().dormant_;
      if (!dormantRoot) return o;
    }
  }
  return nullptr;
}

// Includes inactive and dormant objects, while RootObjects leaves dormant ones out.
std::vector<GameObject*> World::ObjectsInScene(int sceneId) const {
  std::vector<GameObject*> out;
  for (GameObject* o : objects_)
    if (!o->destroyPending_ && o->sceneId_ == sceneId) out.push_back(o);
  return out;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* o : objects_)
    if (!o->transform_.parent_ && !o->destroyPending_ && !o->dormant_) out.push_back(o);
  return out;
}

// Notifies even if the value is unchanged. Components that are asleep or disabled get no call, and
// components attached by a callback are not reached in this round.
void World::SetApplicationPaused(bool paused) {
  paused_ = paused;
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->IsActiveAndEnabled() && c->awoken_) Guard(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
  }
}

// ---------------------------------------------------------------- cloning

namespace {
// Maps originals to copies by a linear search. An object outside the cloned tree, or null, comes
// back unchanged. It refers to the caller's two lists, so it must not outlive them.
class TreeCloneContext final : public CloneContext {
 public:
  TreeCloneContext(const std::vector<std::pair<GameObject*, GameObject*>>& objects,
                   const std::vector<std::pair<Component*, Component*>>& components)
      : objects_(objects), components_(components) {}
  GameObject* MapObject(GameObject* original) const override {
    for (const auto& [from, to] : objects_)
      if (from == original) return to;
    return original;
  }
  Component* MapComponent(Component* original) const override {
    for (const auto& [from, to] : components_)
      if (from == original) return to;
    return original;
  }

 private:
  const std::vector<std::pair<GameObject*, GameObject*>>& objects_;
  const std::vector<std::pair<Component*, Component*>>& components_;
};
}  // namespace

// Copies the structure and the transforms and fills both maps, but leaves registered fields alone:
// a field may refer to an object further on in the tree, whose copy does not exist yet.
GameObject& World::CloneTree(GameObject& original, Transform* parent, int sceneId,
                             std::vector<std::pair<GameObject*, GameObject*>>& objectMap,
                             std::vector<std::pair<Component*, Component*>>& componentMap) {
  GameObject& copy = CreateObjectInScene(original.name_, parent, sceneId, parent == nullptr);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  // Keeps the copy inactive, so AttachRegistered below sends no Awake before the fields are in
  // place.
  copy.activeInHierarchy_ = false;
  copy.transform_.localPosition_ = original.transform_.localPosition_;
  copy.transform_.localRotation_ = original.transform_.localRotation_;
  copy.transform_.localScale_ = original.transform_.localScale_;
  copy.transform_.NoteChange();
  objectMap.emplace_back(&original, &copy);
  for (Component* c : original.components_) {
    if (c->destroyPending_) continue;
    const TypeInfo* info = c->GetTypeInfo();
    if (!info) {
      // The copy goes on without this component: with no TypeInfo there is neither a way to create
      // one nor a field list to copy.
      Log::Error(fmt::format("cannot clone unregistered component on '{}'", original.Path()));
      continue;
    }
    Component& made = AttachRegistered(copy, *info, c->enabled_);
    componentMap.emplace_back(c, &made);
  }
  for (Transform* child : std::vector<Transform*>(original.transform_.children_))
    if (!child->GetGameObject().destroyPending_) CloneTree(child->GetGameObject(), &copy.transform_, sceneId, objectMap, componentMap);
  return copy;
}

// Works in three stages: build the dormant tree, copy the fields with both maps complete, then
// link and wake it. Awake therefore sees copied values and references that already point into the
// copy.
GameObject& World::Instantiate(GameObject& original, Transform* parent) {
  std::vector<std::pair<GameObject*, GameObject*>> objectMap;
  std::vector<std::pair<Component*, Component*>> componentMap;
  const int sceneId = parent ? parent->GetGameObject().sceneId_ : scenes_->ActiveSceneId();
  // Built dormant and unparented, so that nothing wakes before every field is copied.
  GameObject& copy = CloneTree(original, nullptr, sceneId, objectMap, componentMap);
  TreeCloneContext ctx(objectMap, componentMap);
  for (const auto& [from, to] : componentMap) {
    const TypeInfo* info = from->GetTypeInfo();
    // Both pointers come from the original's TypeInfo, which is also the one its copy was created
    // from, so the casts inside `clone` fit both.
    for (const FieldInfo& f : info->Fields()) f.clone(info->FromComponent(from), info->FromComponent(to), ctx);
  }
  if (parent) {
    // Links directly and not through SetParent, so the local transform is kept: local position (1,
    // 0, 0) under an unrotated, unscaled parent at (5, 0, 0) ends up at (6, 0, 0) in the world.
    copy.transform_.parent_ = parent;
    parent->children_.push_back(&copy.transform_);
    copy.keepAcrossLoads_ = parent->GetGameObject().keepAcrossLoads_;
    copy.transform_.NoteChange();
  }
  ActivateDormant(copy);
  return copy;
}

}  // namespace engine
