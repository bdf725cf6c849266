/*
 * Runs the scene life cycle in two halves. A load request reads the file and builds its objects
 * dormant at once. CompleteDue, at the end of a frame, swaps them in for the loaded scenes. The
 * scene id ties an operation in pending_ to its objects in dormant_ and later to its entry in
 * loaded_. A newer load marks older ones superseded, and CompleteDue erases them on its next pass.
 * The LoadSceneNow family skips pending_ and activates straight away, so it may run only between
 * frames.
 */
#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/SceneManager.h"

#include "engine/core/Check.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// The scene that holds whatever is created before any scene file is loaded.
constexpr int kUntitledSceneId = 1;
}  // namespace

// Time alone drives the value, since the objects are already built when the operation is returned.
// It stops at 0.9 until activation sets done_: with a duration of 0.1 s, 0.05 s of real time gives
// 0.45. A duration of 0 gives 0.9 at once. A pin can lower the result but not raise it.
float AsyncOperation::Progress() const {
  if (done_) return 1.0f;
  World* world = detail::ResolveWorld(world_);
  if (failed_ || !world) return 0.0f;
  if (kind_ == Kind::Unload) return 0.0f;
  const SceneManager& scenes = world->Scenes();
  float progress = 0.9f;
  if (duration_ > 0.0) {
    const double elapsed = world->GetTime().GetRealtime() - startRealTime_;
    progress = static_cast<float>(std::min(0.9, 0.9 * elapsed / duration_));
  }
  if (scenes.PinnedProgress()) progress = std::min(progress, *scenes.PinnedProgress());
  return progress;
}

// After completion the callback runs right here and its exceptions reach the caller, whereas
// Complete catches those of queued callbacks.
void AsyncOperation::OnCompleted(std::function<void()> callback) {
  if (done_) {
    callback();
    return;
  }
  completed_.push_back(std::move(callback));
}

// The untitled scene takes id 1 and build index -1, so the first file gets id 2. Id 0 stays free
// as the error result of Instantiate.
SceneManager::SceneManager(SceneHost& host) : host_(host), world_(host.GetWorld()) {
  loaded_.push_back({kUntitledSceneId, -1, "untitled"});
  nextSceneId_ = kUntitledSceneId + 1;
}

SceneManager::~SceneManager() = default;

bool SceneManager::LoadBuildList() {
  // Set before the read, so BuildList does not retry a broken file on each call; an explicit
  // LoadBuildList still reads it again.
  buildListLoaded_ = true;
  const auto file = world_.AssetsDir() / "scenes" / "build.json";
  std::string error;
  const std::optional<nlohmann::json> document = ReadJsonFile(file, error);
  if (!document) {
    Log::Error(fmt::format("build list '{}' {}", file.string(), error == "cannot be opened" ? error : "is not valid JSON (" + error + ")"));
    return false;
  }
  const nlohmann::json& j = *document;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    Log::Error(fmt::format("build list '{}' is not {{\"scenes\": [...]}}", file.string()));
    return false;
  }
  // Collected in a local list so that one bad entry leaves the previous build list untouched.
  std::vector<SceneEntry> scenes;
  for (const auto& s : j["scenes"]) {
    if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() || !s["file"].is_string()) {
      Log::Error(fmt::format("build list '{}': each scene needs a name and a file", file.string()));
      return false;
    }
    scenes.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
  }
  buildList_ = std::move(scenes);
  return true;
}

void SceneManager::SetBuildList(std::vector<SceneEntry> scenes) {
  buildList_ = std::move(scenes);
  buildListLoaded_ = true;
}

const std::vector<SceneEntry>& SceneManager::BuildList() {
  if (!buildListLoaded_) LoadBuildList();
  return buildList_;
}

int SceneManager::BuildIndexOf(std::string_view name) {
  const auto& list = BuildList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

// An index outside the list gives an empty path, which callers test to report the error.
std::filesystem::path SceneManager::FileOf(int buildIndex) {
  const auto& list = BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
  return world_.AssetsDir() / "scenes" / list[static_cast<std::size_t>(buildIndex)].file;
}

// The id is used up even when the file fails, so ids are not reused. Roots are kept as Refs
// because a dormant object can be destroyed before its scene activates.
int SceneManager::Instantiate(const std::filesystem::path& file) {
  const int id = nextSceneId_++;
  SceneLoader loader(host_, id, world_.AssetsDir() / "scenes");
  try {
    std::vector<GameObject*> roots = loader.Load(file);
    DormantScene scene{id, {}};
    for (GameObject* r : roots) scene.roots.push_back(r->AsRef());
    dormant_.push_back(std::move(scene));
    return id;
  } catch (const SceneFileError& e) {
    lastError_ = e.what();
    Log::Error(lastError_);
    // Nothing of a bad file stays: its objects never woke, so they go without callbacks.
    for (GameObject* r : loader.Roots()) world_.Destroy(*r);
    if (!world_.IsInFrame()) host_.ReleaseDestroyed();
    return 0;
  }
}

std::shared_ptr<AsyncOperation> SceneManager::NewOperation(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->world_ = world_.Serial();
  op->buildIndex_ = buildIndex;
  return op;
}

// Only marks the loads and destroys their dormant objects. Nothing is erased from pending_ here;
// CompleteDue does that. Pending unloads are left alone.
void SceneManager::DropPendingLoads() {
  for (auto& p : pending_)
    if (p->kind_ == AsyncOperation::Kind::Load && !p->done_ && !p->superseded_) DropPending(*p);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = NewOperation(buildIndex);
  op->kind_ = AsyncOperation::Kind::Load;
  op->startRealTime_ = world_.GetTime().GetRealtime();
  // Copied per operation, so a later SetLoadDuration affects new loads only.
  op->duration_ = loadDuration_;
  // Runs before the index and the file are checked, so a request that then fails has still
  // cancelled the earlier load.
  DropPendingLoads();
  const auto file = FileOf(buildIndex);
  if (file.empty()) {
    lastError_ = fmt::format("no scene at build index {}", buildIndex);
    Log::Error(lastError_);
    op->failed_ = true;
    return op;
  }
  op->sceneId_ = Instantiate(file);
  op->failed_ = op->sceneId_ == 0;
  if (!op->failed_) pending_.push_back(op);
  return op;
}

void SceneManager::LoadScene(int buildIndex) {
  auto op = LoadSceneAsync(buildIndex);
  // Lets CompleteDue activate the scene without looking at progress, a pin or
  // allowSceneActivation_.
  op->plain_ = true;
}

void SceneManager::LoadScene(std::string_view name) {
  const int index = BuildIndexOf(name);
  // An unknown name returns before LoadSceneAsync, so a load already pending goes on.
  if (index < 0) {
    lastError_ = fmt::format("no scene named '{}' in the build list", name);
    Log::Error(lastError_);
    return;
  }
  LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  // IsLoaded rejects negative indices, so scenes with build index -1, such as the untitled one,
  // cannot be unloaded this way.
  if (!IsLoaded(buildIndex)) return nullptr;
  auto op = NewOperation(buildIndex);
  op->kind_ = AsyncOperation::Kind::Unload;
  pending_.push_back(op);
  return op;
}

bool SceneManager::IsLoaded(int buildIndex) const {
  return buildIndex >= 0 &&
         std::any_of(loaded_.begin(), loaded_.end(), [buildIndex](const LoadedScene& s) { return s.buildIndex == buildIndex; });
}

int SceneManager::ActiveSceneIndex() const { return loaded_.empty() ? -1 : loaded_.back().buildIndex; }

int SceneManager::ActiveSceneId() const { return loaded_.empty() ? kUntitledSceneId : loaded_.back().id; }

int SceneManager::BuildIndexOfScene(int sceneId) const {
  for (const auto& s : loaded_)
    if (s.id == sceneId) return s.buildIndex;
  return -1;
}

// The flag keeps CompleteDue from activating the operation. Its objects are destroyed without
// having been activated; roots already gone read as null and are skipped.
void SceneManager::DropPending(AsyncOperation& op) {
  op.superseded_ = true;
  for (auto it = dormant_.begin(); it != dormant_.end(); ++it) {
    if (it->id != op.sceneId_) continue;
    for (const Ref<GameObject>& root : it->roots)
      if (GameObject* r = root.Get()) world_.Destroy(*r);
    dormant_.erase(it);
    break;
  }
}

void SceneManager::Complete(AsyncOperation& op) {
  // Set before the callbacks run, so an OnCompleted call made inside one of them runs at once
  // instead of joining a list that is no longer read.
  op.done_ = true;
  auto callbacks = std::move(op.completed_);
  op.completed_.clear();
  // An exception is reported and the remaining callbacks still run.
  for (auto& cb : callbacks) {
    try {
      cb();
    } catch (const std::exception& e) {
      world_.ReportException(nullptr, "scene operation completion", e.what());
    }
  }
}

void SceneManager::Activate(AsyncOperation& op) {
  // The old scenes disable and are destroyed first (kept objects excepted) ...
  for (const LoadedScene& s : loaded_) {
    host_.DestroyScene(s.id);
    host_.NotifySceneUnloaded(s.id);
  }
  loaded_.clear();
  // Release them before the new scene wakes, so references to the old scene's objects
  // (registered singletons among them) already compare empty in its wake callbacks.
  host_.ReleaseDestroyed();
  std::string name;
  const auto& list = BuildList();
  // A file loaded with build index -1 keeps an empty name.
  if (op.buildIndex_ >= 0 && op.buildIndex_ < static_cast<int>(list.size())) name = list[static_cast<std::size_t>(op.buildIndex_)].name;
  // Recorded before anything wakes, so wake callbacks that ask for the active scene get the new
  // one.
  loaded_.push_back({op.sceneId_, op.buildIndex_, name});
  // ... then the new scene's objects wake and enable, root by root in file order.
  std::vector<Ref<GameObject>> roots;
  // The roots move into a local list and the entry goes before waking, because a wake callback may
  // request another load, which changes dormant_.
  for (auto it = dormant_.begin(); it != dormant_.end(); ++it) {
    if (it->id != op.sceneId_) continue;
    roots = std::move(it->roots);
    dormant_.erase(it);
    break;
  }
  // Systems hear of the scene while its objects are still asleep, as System::OnSceneLoaded
  // promises.
  host_.NotifySceneLoaded(op.sceneId_);
  host_.ActivateScene(roots);
  Complete(op);
}

void SceneManager::CompleteDue() {
  // Completion callbacks may request new operations; they are looked at next frame.
  auto due = pending_;
  // Walks a copy, so callbacks can add to pending_ and each operation stays alive. The flags are
  // tested at each turn because an operation completed earlier in this pass may have superseded a
  // later one.
  for (auto& op : due) {
    if (op->superseded_ || op->failed_ || op->done_) continue;
    if (op->kind_ == AsyncOperation::Kind::Load) {
      // The small tolerance absorbs float rounding around 0.9. A pin at 0.5 therefore holds back
      // an asynchronous load, while a plain one goes ahead.
      const bool ready = op->plain_ || (op->allowSceneActivation_ && op->Progress() >= 0.9f - 1e-6f);
      if (!ready) continue;
      Activate(*op);
    } else {
      // The scene may have been replaced since the request. The operation then has nothing to
      // destroy but still completes.
      auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const LoadedScene& s) { return s.buildIndex == op->buildIndex_; });
      if (it != loaded_.end()) {
        const int id = it->id;
        host_.DestroyScene(id);
        loaded_.erase(it);
        host_.NotifySceneUnloaded(id);
      }
      Complete(*op);
    }
  }
  // Works on the live list, so operations requested during the pass stay for the next one.
  std::erase_if(pending_, [](const std::shared_ptr<AsyncOperation>& op) { return op->done_ || op->superseded_ || op->failed_; });
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  ENGINE_CHECK(!world_.IsInFrame(), "LoadSceneNow called inside a frame");
  const auto file = FileOf(buildIndex);
  if (file.empty()) {
    lastError_ = fmt::format("no scene at build index {}", buildIndex);
    Log::Error(lastError_);
    return false;
  }
  return LoadSceneFileNow(file, buildIndex);
}

// The operation is a local that never enters pending_. If the file is bad, the current scene stays
// loaded, though pending loads are already dropped.
bool SceneManager::LoadSceneFileNow(const std::filesystem::path& file, int buildIndex) {
  ENGINE_CHECK(!world_.IsInFrame(), "LoadSceneFileNow called inside a frame");
  // The callbacks of the replaced and the new scene see this world as the current one.
  CurrentWorld current(world_);
  DropPendingLoads();
  AsyncOperation op;
  op.world_ = world_.Serial();
  op.buildIndex_ = buildIndex;
  op.sceneId_ = Instantiate(file);
  if (op.sceneId_ == 0) return false;
  Activate(op);
  // Releases what was destroyed while the new scene woke, which the release inside Activate came
  // too early for.
  host_.ReleaseDestroyed();
  return true;
}

}  // namespace engine
