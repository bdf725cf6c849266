#include "engine/core/World.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

#ifndef QUILLMERE_ASSETS_DIR
#define QUILLMERE_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

World* gCurrent = nullptr;

std::filesystem::path DefaultDataDir() {
  if (const char* d = std::getenv("QUILLMERE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "quillmere";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local" / "share" / "quillmere";
  return std::filesystem::temp_directory_path() / "quillmere";
}

std::filesystem::path DefaultAssetsDir() {
  if (const char* a = std::getenv("QUILLMERE_ASSETS"); a && *a) return a;
  return QUILLMERE_ASSETS_DIR;
}

// Pre-order list of an object tree.
void Collect(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.GetTransform().Children()) Collect(child->GetGameObject(), out);
}

}  // namespace

World::World(WorldOptions options) : options_(std::move(options)) {
  if (options_.assetsDir.empty()) options_.assetsDir = DefaultAssetsDir();
  if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
  ENGINE_CHECK(options_.fixedStep > 0.0, "the fixed step must be positive");
  scenes_ = std::make_unique<SceneManager>(*this);
  routines_ = std::make_unique<RoutineScheduler>(*this);
  previousCurrent_ = gCurrent;
  gCurrent = this;
}

World::~World() {
  tearingDown_ = true;
  // Routine frames and components may refer to systems, so they go first.
  routines_->Clear();
  components_.clear();
  pendingStarts_.clear();
  for (auto& o : objects_) {
    o->transform_.children_.clear();
    o->transform_.parent_ = nullptr;
  }
  objects_.clear();
  scenes_.reset();
  while (!systems_.empty()) systems_.pop_back();
  if (gCurrent == this) gCurrent = previousCurrent_;
}

World& World::Current() {
  ENGINE_CHECK(gCurrent != nullptr, "no world exists");
  return *gCurrent;
}

World* World::CurrentOrNull() { return gCurrent; }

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

void World::StepSeconds(double realSeconds) {
  const double end = time_.GetRealtime() + realSeconds - 1e-9;
  while (time_.GetRealtime() < end) Step();
}

bool World::StepUntil(const std::function<bool()>& condition, double maxRealSeconds) {
  const double end = time_.GetRealtime() + maxRealSeconds;
  while (!condition()) {
    if (time_.GetRealtime() >= end) return false;
    Step();
  }
  return true;
}

void World::Step(double realSeconds) {
  ENGINE_CHECK(!inFrame_, "Step called inside a frame");
  inFrame_ = true;
  // 1. clocks, input, continuations
  time_.Advance(realSeconds);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame(time_);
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
  RunLateUpdates();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterLateUpdate(time_);
  // 6. destruction, scene activation
  FlushDestroys();
  scenes_->CompleteDue();
  FlushDestroys();
  inFrame_ = false;
}

void World::RunPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMutex_);
    work.swap(posted_);
  }
  for (auto& w : work) {
    try {
      w();
    } catch (const std::exception& e) {
      ReportException(nullptr, "main-thread continuation", e.what());
    }
  }
}

void World::Post(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
}

void World::FlushStarts() {
  // A start may enable further components, whose starts run in the same flush. Components
  // that cannot start yet (disabled again before the flush) wait for their next enable.
  bool progressed = true;
  while (progressed && !pendingStarts_.empty()) {
    progressed = false;
    std::vector<Component*> batch;
    batch.swap(pendingStarts_);
    std::vector<Component*> keep;
    for (Component* c : batch) {
      if (c->destroyPending_ || c->started_) {
        c->startQueued_ = false;
        continue;
      }
      if (!c->IsActiveAndEnabled()) {
        keep.push_back(c);
        continue;
      }
      c->startQueued_ = false;
      c->started_ = true;
      progressed = true;
      Guard(*c, "Start", [c] { c->Start(); });
    }
    pendingStarts_.insert(pendingStarts_.begin(), keep.begin(), keep.end());
  }
}

void World::RunUpdates() {
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->enabled_ && !c->destroyPending_ && c->owner_->activeInHierarchy_)
      Guard(*c, "Update", [c] { c->Update(); });
  }
}

void World::RunLateUpdates() {
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->enabled_ && !c->destroyPending_ && c->owner_->activeInHierarchy_)
      Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
  }
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(std::string name, Transform* parent) {
  int sceneId = parent ? parent->GetGameObject().sceneId_ : scenes_->ActiveSceneId();
  return CreateObjectInScene(std::move(name), parent, sceneId, false);
}

GameObject& World::CreateObjectInScene(std::string name, Transform* parent, int sceneId, bool dormant) {
  auto object = std::make_shared<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  ref.sceneId_ = sceneId;
  ref.dormant_ = dormant;
  if (parent) {
    ref.transform_.parent_ = parent;
    parent->children_.push_back(&ref.transform_);
    ref.keepAcrossLoads_ = parent->GetGameObject().keepAcrossLoads_;
  }
  objects_.push_back(std::move(object));
  ref.activeInHierarchy_ = ref.activeSelf_ && !ref.dormant_ && (!parent || parent->GetGameObject().activeInHierarchy_);
  return ref;
}

void World::AttachComponent(GameObject& object, std::shared_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = &object;
  c.type_ = TypeRegistry::Instance().Find(std::type_index(typeid(c)));
  object.components_.push_back(std::move(component));
  components_.push_back(&c);
  if (object.activeInHierarchy_) {
    c.awoken_ = true;
    Guard(c, "Awake", [&c] { c.Awake(); });
    if (c.enabled_ && object.activeInHierarchy_ && !c.destroyPending_) {
      c.enableSent_ = true;
      Guard(c, "OnEnable", [&c] { c.OnEnable(); });
      QueueStart(c);
    }
  }
}

void World::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

void World::SetActive(GameObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  RefreshHierarchy(object);
}

void World::SetEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  if (!c.awoken_ || !c.owner_->activeInHierarchy_ || c.destroyPending_) return;
  if (enabled) {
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

void World::RefreshHierarchy(GameObject& root) {
  std::vector<GameObject*> subtree;
  Collect(root, subtree);
  std::vector<GameObject*> woke;
  std::vector<GameObject*> slept;
  for (GameObject* o : subtree) {
    const Transform* parent = o->transform_.parent_;
    const bool now = o->activeSelf_ && !o->dormant_ && !o->destroyPending_ && (!parent || parent->GetGameObject().activeInHierarchy_);
    if (now == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = now;
    (now ? woke : slept).push_back(o);
  }
  // Flags first, callbacks after: a component waking in a parent already sees its
  // children active. Each callback re-checks, since an earlier one may have changed things.
  for (GameObject* o : slept) Sleep(*o);
  for (GameObject* o : woke) Wake(*o);
}

void World::Wake(GameObject& object) {
  std::vector<std::shared_ptr<Component>> components = object.components_;
  for (auto& cp : components) {
    Component& c = *cp;
    if (!object.activeInHierarchy_ || c.destroyPending_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      Guard(c, "Awake", [&c] { c.Awake(); });
    }
    if (c.enabled_ && !c.enableSent_ && object.activeInHierarchy_ && !c.destroyPending_) {
      c.enableSent_ = true;
      Guard(c, "OnEnable", [&c] { c.OnEnable(); });
      QueueStart(c);
    }
  }
}

void World::Sleep(GameObject& object) {
  std::vector<std::shared_ptr<Component>> components = object.components_;
  for (auto& cp : components) {
    Component& c = *cp;
    // A callback may have activated the object again; the rest stay enabled then.
    if (object.activeInHierarchy_) break;
    routines_->StopAllOf(c);
    if (c.enableSent_) {
      c.enableSent_ = false;
      Guard(c, "OnDisable", [&c] { c.OnDisable(); });
    }
  }
}

void World::SetParent(Transform& child, Transform* parent, bool worldPositionStays) {
  if (child.parent_ == parent) return;
  ENGINE_CHECK(!parent || !parent->IsChildOf(child), "an object cannot become a child of its own subtree");
  const glm::vec3 position = child.GetPosition();
  const glm::quat rotation = child.GetRotation();
  const glm::vec3 scale = child.GetLossyScale();
  if (child.parent_) std::erase(child.parent_->children_, &child);
  child.parent_ = parent;
  Transform::NoteChange();
  GameObject& object = child.GetGameObject();
  if (parent) {
    parent->children_.push_back(&child);
    object.sceneId_ = parent->GetGameObject().sceneId_;
    object.keepAcrossLoads_ = parent->GetGameObject().keepAcrossLoads_;
  }
  if (worldPositionStays) {
    child.SetPositionAndRotation(position, rotation);
    if (parent) {
      const glm::vec3 ps = parent->GetLossyScale();
      child.localScale_ = glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                    ps.z != 0 ? scale.z / ps.z : scale.z);
    } else {
      child.localScale_ = scale;
    }
  }
  std::vector<GameObject*> subtree;
  Collect(object, subtree);
  for (GameObject* o : subtree) {
    o->sceneId_ = object.sceneId_;
    o->keepAcrossLoads_ = object.keepAcrossLoads_;
  }
  RefreshHierarchy(object);
}

void World::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  destroyQueue_.push_back(object.weak_from_this());
  anyDestroyed_ = true;
}

void World::Destroy(Component& component) {
  if (component.destroyPending_) return;
  componentDestroyQueue_.push_back(component.weak_from_this());
  anyDestroyed_ = true;
}

void World::DontDestroyOnLoad(GameObject& object) {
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
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& weak : components)
      if (auto c = weak.lock(); c && !c->destroyPending_) DestroyComponentNow(*c);
    for (auto& weak : objects)
      if (auto o = weak.lock(); o && !o->destroyPending_) DestroyNow(*o);
  }
  if (anyDestroyed_) RemoveDestroyed();
}

void World::DestroyNow(GameObject& object) {
  std::vector<GameObject*> subtree;
  Collect(object, subtree);
  // Disable first (everything that was active), then the destroy callbacks.
  for (GameObject* o : subtree) {
    if (o->activeInHierarchy_) {
      o->activeInHierarchy_ = false;
      Sleep(*o);
    }
    o->destroyPending_ = true;
  }
  for (GameObject* o : subtree) {
    std::vector<std::shared_ptr<Component>> components = o->components_;
    for (auto& c : components) {
      routines_->StopAllOf(*c);
      c->destroyPending_ = true;
      if (c->awoken_) Guard(*c, "OnDestroy", [&c] { c->OnDestroy(); });
    }
  }
  if (Transform* parent = object.transform_.parent_) {
    std::erase(parent->children_, &object.transform_);
    object.transform_.parent_ = nullptr;
  }
  anyDestroyed_ = true;
}

void World::DestroyComponentNow(Component& c) {
  if (c.enableSent_) {
    c.enableSent_ = false;
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  routines_->StopAllOf(c);
  c.destroyPending_ = true;
  if (c.awoken_) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
  anyDestroyed_ = true;
}

void World::RemoveDestroyed() {
  anyDestroyed_ = false;
  std::erase_if(components_, [](Component* c) { return c->destroyPending_; });
  std::erase_if(pendingStarts_, [](Component* c) { return c->destroyPending_; });
  // Release outside the lists: destructors may create or destroy objects.
  std::vector<std::shared_ptr<Component>> releasedComponents;
  std::vector<std::shared_ptr<GameObject>> releasedObjects;
  for (auto& o : objects_) {
    if (o->destroyPending_) continue;
    auto& list = o->components_;
    for (auto& c : list)
      if (c->destroyPending_) releasedComponents.push_back(c);
    std::erase_if(list, [](const std::shared_ptr<Component>& c) { return c->destroyPending_; });
  }
  std::erase_if(objects_, [&](const std::shared_ptr<GameObject>& o) {
    if (!o->destroyPending_) return false;
    releasedObjects.push_back(o);
    return true;
  });
  for (auto& o : releasedObjects) {
    o->transform_.children_.clear();
    o->transform_.parent_ = nullptr;
  }
}

void World::ActivateDormant(GameObject& root) {
  root.dormant_ = false;
  RefreshHierarchy(root);
}

void World::DestroySceneObjects(int sceneId, bool keepKept) {
  std::vector<std::shared_ptr<GameObject>> roots;
  for (auto& o : objects_) {
    if (o->transform_.parent_ || o->destroyPending_) continue;
    if (o->sceneId_ != sceneId) continue;
    if (keepKept && o->keepAcrossLoads_) continue;
    roots.push_back(o);
  }
  // The whole scene is marked first, so that every disable callback of the scene already
  // sees every object of it on its way out, whatever the order of its roots.
  for (auto& root : roots) {
    std::vector<GameObject*> subtree;
    Collect(*root, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
  }
  for (auto& root : roots) DestroyNow(*root);
}

GameObject* World::Find(std::string_view path) const {
  const bool isPath = path.find('/') != std::string_view::npos;
  for (const auto& o : objects_) {
    if (o->destroyPending_ || o->dormant_) continue;
    if (isPath ? o->Path() == path : o->name_ == path) {
      bool dormantRoot = false;
      for (const Transform* t = &o->transform_; t; t = t->parent_) dormantRoot |= t->GetGameObject().dormant_;
      if (!dormantRoot) return o.get();
    }
  }
  return nullptr;
}

std::vector<GameObject*> World::ObjectsInScene(int sceneId) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyPending_ && o->sceneId_ == sceneId) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->transform_.parent_ && !o->destroyPending_ && !o->dormant_) out.push_back(o.get());
  return out;
}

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

GameObject& World::CloneTree(GameObject& original, Transform* parent, int sceneId,
                             std::vector<std::pair<GameObject*, GameObject*>>& objectMap,
                             std::vector<std::pair<Component*, Component*>>& componentMap) {
  GameObject& copy = CreateObjectInScene(original.name_, parent, sceneId, parent == nullptr);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  copy.activeInHierarchy_ = false;
  copy.transform_.localPosition_ = original.transform_.localPosition_;
  copy.transform_.localRotation_ = original.transform_.localRotation_;
  copy.transform_.localScale_ = original.transform_.localScale_;
  objectMap.emplace_back(&original, &copy);
  for (const auto& c : original.components_) {
    if (c->destroyPending_) continue;
    const TypeInfo* info = c->GetTypeInfo();
    if (!info) {
      Log::Error(fmt::format("cannot clone unregistered component on '{}'", original.Path()));
      continue;
    }
    std::shared_ptr<Component> made = info->Create();
    made->enabled_ = c->enabled_;
    Component* raw = made.get();
    AttachComponent(copy, std::move(made));
    componentMap.emplace_back(c.get(), raw);
  }
  for (Transform* child : std::vector<Transform*>(original.transform_.children_))
    if (!child->GetGameObject().destroyPending_) CloneTree(child->GetGameObject(), &copy.transform_, sceneId, objectMap, componentMap);
  return copy;
}

GameObject& World::Instantiate(GameObject& original, Transform* parent) {
  std::vector<std::pair<GameObject*, GameObject*>> objectMap;
  std::vector<std::pair<Component*, Component*>> componentMap;
  const int sceneId = parent ? parent->GetGameObject().sceneId_ : scenes_->ActiveSceneId();
  // Built dormant and unparented, so that nothing wakes before every field is copied.
  GameObject& copy = CloneTree(original, nullptr, sceneId, objectMap, componentMap);
  TreeCloneContext ctx(objectMap, componentMap);
  for (const auto& [from, to] : componentMap) {
    const TypeInfo* info = from->GetTypeInfo();
    for (const FieldInfo& f : info->Fields()) f.clone(info->FromComponent(from), info->FromComponent(to), ctx);
  }
  if (parent) {
    copy.transform_.parent_ = parent;
    parent->children_.push_back(&copy.transform_);
    copy.keepAcrossLoads_ = parent->GetGameObject().keepAcrossLoads_;
  }
  ActivateDormant(copy);
  return copy;
}

}  // namespace engine
