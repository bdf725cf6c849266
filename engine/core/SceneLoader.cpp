/*
 * Builds the objects of a scene from JSON files that may include one another. Load parses the
 * file, has Measure walk the full expansion against the size and depth limits, and only then lets
 * LoadList, LoadObject and LoadComponent create objects through the host. Work queued with Defer
 * runs last, when paths can reach each object of the scene. Both walks share the parsed includes
 * in included_, while self_, currentFile_ and currentPlace_ track what is being read, for relative
 * paths and error messages. Errors leave through Fail as SceneFileError with the file and place.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Any other key in an object is an error, so a key newly read in LoadObject has to be added here
// too.
const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

bool IsObjectKey(std::string_view key) {
  for (const char* k : kObjectKeys)
    if (key == k) return true;
  return false;
}

// Keeps empty parts: "a/b" gives "a" and "b", "a/" gives "a" and "", and an empty path gives one
// empty part, so the result is never empty and front() is valid. The parts are views into the path
// and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    parts.push_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

}  // namespace

SceneLoader::SceneLoader(SceneHost& host, int sceneId, std::filesystem::path scenesDir)
    : host_(host), sceneId_(sceneId), scenesDir_(std::move(scenesDir)) {}

// Does not return: callers go on to use the value they have just checked, relying on the throw.
void SceneLoader::Fail(const std::string& file, const std::string& place, const std::string& message) const {
  throw SceneFileError(place.empty() ? fmt::format("Scene file '{}': {}", file, message)
                                     : fmt::format("Scene file '{}': {}: {}", file, place, message));
}

Json SceneLoader::ReadFile(const std::filesystem::path& path, const std::string& shownName) const {
  std::string error;
  std::optional<Json> document = ReadJsonFile(path, error);
  if (!document) Fail(shownName, "", error == "cannot be opened" ? error : fmt::format("not valid JSON ({})", error));
  return std::move(*document);
}

// Parses an included file on first use and keeps it under the name as written. The returned
// reference points into included_ and is held by callers while nested includes add more entries,
// so the container must not move its elements when it grows.
const Json& SceneLoader::IncludedObjects(const std::string& included) {
  auto it = included_.find(included);
  if (it == included_.end()) {
    Json content = ReadFile(scenesDir_ / included, included);
    if (!content.is_object() || !content.contains("objects")) Fail(included, "", "expected an object with a list \"objects\"");
    it = included_.emplace(included, std::move(content)).first;
  }
  return it->second["objects"];
}

// Counts what a list expands to without creating anything. objectDepth is the level its entries
// sit on, 1 for root objects, while the returned depth is relative to the list. A root with one
// child that has two components gives 3 parts for the child's list, then 4 parts and depth 2 for
// the root's. Malformed entries are passed over here because the load reports them with their
// place.
SceneLoader::Extent SceneLoader::Measure(const Json& list, const std::string& file, int includeDepth, int objectDepth) {
  Extent extent;
  if (!list.is_array()) return extent;  // the load reports it, with the place
  auto add = [&](std::uint64_t parts) {
    extent.parts += parts;
    if (extent.parts > kMaxSceneParts)
      Fail(file, "", fmt::format("the scene expands to more than {} objects, components and includes", kMaxSceneParts));
  };
  auto nest = [&](int depth) {
    // Entries at level 3 that are 2 levels deep reach level 4, hence the minus 1.
    if (objectDepth - 1 + depth > kMaxObjectDepth)
      Fail(file, "", fmt::format("objects nest deeper than {} (through children and includes)", kMaxObjectDepth));
    extent.depth = std::max(extent.depth, depth);
  };
  for (const Json& entry : list) {
    if (!entry.is_object()) continue;
    if (entry.contains("include")) {
      add(1);
      if (entry.size() != 1 || !entry["include"].is_string()) continue;
      if (includeDepth >= kMaxIncludeDepth) Fail(file, "", "includes nest too deep");
      const std::string included = entry["include"].get<std::string>();
      Extent inner;
      // Each included file is walked once however often it appears: if a includes b twice and b
      // includes c twice, c counts four times but is measured once. The stored depth is relative,
      // so nest checks it again for the level of this include.
      if (auto known = measured_.find(included); known != measured_.end()) {
        inner = known->second;
      } else {
        inner = Measure(IncludedObjects(included), included, includeDepth + 1, objectDepth);
        // Stored only after the walk has finished, so a file that includes itself finds no entry
        // and recurses until the include depth limit stops it.
        measured_[included] = inner;
      }
      add(inner.parts);
      nest(inner.depth);
      continue;
    }
    add(1);
    nest(1);
    if (const auto components = entry.find("components"); components != entry.end() && components->is_array()) add(components->size());
    if (const auto children = entry.find("children"); children != entry.end()) {
      const Extent inner = Measure(*children, file, includeDepth, objectDepth + 1);
      add(inner.parts);
      nest(1 + inner.depth);
    }
  }
  return extent;
}

std::vector<GameObject*> SceneLoader::Load(const std::filesystem::path& file) {
  const std::string shown = file.filename().string();
  try {
    const Json root = ReadFile(file, shown);
    if (!root.is_object() || !root.contains("objects")) Fail(shown, "", "expected an object with a list \"objects\"");
    for (const auto& [key, value] : root.items())
      if (key != "objects" && key != "name") Fail(shown, "", fmt::format("unknown member '{}'", key));
    // The whole expansion is measured before anything is built.
    Measure(root["objects"], shown, 0, 1);
    LoadList(root["objects"], nullptr, shown, 0, 1);
    // References resolve once every object exists.
    for (Deferred& d : deferred_) {
      // Puts back the context in which the field was read, so that "." and "./" paths start from
      // the object that held it and errors name that field.
      self_ = d.self;
      currentFile_ = d.file;
      currentPlace_ = d.place;
      try {
        d.resolve();
      } catch (const FieldError& e) {
        Fail(d.file, d.place, e.what());
      }
    }
  } catch (const Json::exception& e) {
    // A conversion of the JSON library that a check above missed: still this file's error.
    Fail(currentFile_.empty() ? shown : currentFile_, currentPlace_, e.what());
  }
  deferred_.clear();
  return roots_;
}

void SceneLoader::LoadList(const Json& list, Transform* parent, const std::string& file, int includeDepth, int objectDepth) {
  if (!list.is_array()) Fail(file, parent ? fmt::format("object '{}'", parent->GetGameObject().Path()) : "", "expected a list of objects");
  for (const Json& entry : list) {
    if (entry.is_object() && entry.contains("include")) {
      if (entry.size() != 1 || !entry["include"].is_string()) Fail(file, "", "an include entry holds only \"include\": file name");
      if (includeDepth >= kMaxIncludeDepth) Fail(file, "", "includes nest too deep");
      const std::string included = entry["include"].get<std::string>();
      // The parent and object depth pass through unchanged: included objects take the place of the
      // include entry as siblings, and become roots when there is no parent. Only the include
      // depth grows, and errors now name the included file.
      LoadList(IncludedObjects(included), parent, included, includeDepth + 1, objectDepth);
      continue;
    }
    LoadObject(entry, parent, file, includeDepth, objectDepth);
  }
}

void SceneLoader::LoadObject(const Json& j, Transform* parent, const std::string& file, int includeDepth, int objectDepth) {
  const std::string parentPath = parent ? parent->GetGameObject().Path() + "/" : "";
  if (!j.is_object()) Fail(file, parent ? fmt::format("children of '{}'", parent->GetGameObject().Path()) : "objects", "expected an object");
  if (!j.contains("name") || !j["name"].is_string()) Fail(file, parent ? fmt::format("a child of '{}'", parent->GetGameObject().Path()) : "a root object", "missing \"name\"");
  const std::string name = j["name"].get<std::string>();
  const std::string place = fmt::format("object '{}{}'", parentPath, name);
  // Set before the remaining members are read, so that a JSON library exception caught in Load is
  // reported against this object.
  currentFile_ = file;
  currentPlace_ = place;
  for (const auto& [key, value] : j.items())
    if (!IsObjectKey(key)) Fail(file, place, fmt::format("unknown member '{}'", key));
  // Measured before the load; checked again so that no path recurses without bound.
  if (objectDepth > kMaxObjectDepth) Fail(file, place, fmt::format("objects nest deeper than {}", kMaxObjectDepth));

  GameObject& object = host_.CreateDormantObject(name, parent, sceneId_);
  if (!parent) roots_.push_back(&object);

  // Reads an optional member: a missing key leaves the target at the default the caller gave it.
  // self_ is set on each read because it is shared by the whole load.
  auto read = [&](const char* key, auto& target) {
    if (!j.contains(key)) return;
    self_ = &object;
    try {
      FieldCodec<std::decay_t<decltype(target)>>::Read(j[key], target, *this);
    } catch (const FieldError& e) {
      Fail(file, place, fmt::format("'{}': {}", key, e.what()));
    }
  };
  // Starts from the object's current tag, so writing it back without a "tag" member changes
  // nothing.
  std::string tag = object.GetTag();
  read("tag", tag);
  object.SetTag(tag);
  if (j.contains("layer")) {
    const Json& l = j["layer"];
    // Stays at -1 when the value is neither a whole number nor a string, which the range check
    // then refuses. 31 passes and 32 fails.
    int layer = -1;
    if (const auto number = detail::WholeNumberOf<int>(l)) layer = *number;
    if (l.is_string()) layer = host_.GetWorld().GetLayers().NameToLayer(l.get<std::string>());
    if (layer < 0 || layer > 31) Fail(file, place, fmt::format("'layer': {} is not a layer", l.dump()));
    object.SetLayer(layer);
  }
  bool active = true;
  read("active", active);
  object.SetActive(active);
  glm::vec3 position(0.0f), scale(1.0f);
  glm::quat rotation(1, 0, 0, 0);
  read("position", position);
  read("rotation", rotation);
  read("scale", scale);
  object.GetTransform().SetLocalPosition(position);
  object.GetTransform().SetLocalRotation(rotation);
  object.GetTransform().SetLocalScale(scale);

  if (j.contains("components")) {
    if (!j["components"].is_array()) Fail(file, place, "'components': expected a list");
    for (const Json& c : j["components"]) LoadComponent(c, object, file);
  }
  // Children come after the object's own transform and components. They sit one object level
  // deeper but in the same file, so the include depth stays.
  if (j.contains("children")) LoadList(j["children"], &object.GetTransform(), file, includeDepth, objectDepth + 1);
}

void SceneLoader::LoadComponent(const Json& j, GameObject& object, const std::string& file) {
  const std::string objectPlace = fmt::format("object '{}'", object.Path());
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) Fail(file, objectPlace, "a component needs a \"type\"");
  const std::string type = j["type"].get<std::string>();
  const std::string place = fmt::format("{}, component {}", objectPlace, type);
  for (const auto& [key, value] : j.items())
    if (key != "type" && key != "enabled" && key != "fields") Fail(file, place, fmt::format("unknown member '{}'", key));
  const TypeInfo* info = TypeRegistry::Instance().Find(type);
  // A type that is registered but is not a component gets the same error as an unknown one.
  if (!info || !info->IsComponent()) Fail(file, objectPlace, fmt::format("unknown component type '{}'", type));

  bool enabled = true;
  if (j.contains("enabled")) {
    if (!j["enabled"].is_boolean()) Fail(file, place, "'enabled': expected true or false");
    enabled = j["enabled"].get<bool>();
  }
  // Attached before its fields are read, since the readers write straight into the component.
  // Fields absent from the file are not touched and keep the value the component already has.
  Component& c = host_.AttachDormantComponent(object, *info, enabled);
  if (!j.contains("fields")) return;
  if (!j["fields"].is_object()) Fail(file, place, "'fields': expected an object");
  for (const auto& [key, value] : j["fields"].items()) {
    const FieldInfo* f = info->FindField(key);
    if (!f) Fail(file, place, fmt::format("unknown field '{}'", key));
    self_ = &object;
    currentFile_ = file;
    // Set for each field, because a resolver queued during the read below records this place for
    // its own errors.
    currentPlace_ = fmt::format("{}, field '{}'", place, key);
    try {
      f->read(info->FromComponent(&c), value, *this);
    } catch (const FieldError& e) {
      Fail(file, currentPlace_, e.what());
    }
  }
}

// Queues work for after the whole scene is built, along with the file, place and object current
// now; Load restores these before it runs the resolver.
void SceneLoader::Defer(std::function<void()> resolve) {
  deferred_.push_back({currentFile_, currentPlace_, self_, std::move(resolve)});
}

// Finds an object by path: "." is the object being read, "./B" its child B, and "A/B" child B of
// root A. Names must match exactly, and only the roots of this load are searched. Failures are
// thrown as FieldError without file or place, which the catching code in this class adds through
// Fail.
GameObject& SceneLoader::ResolveObject(std::string_view path) {
  if (path.empty()) throw FieldError("empty path");
  GameObject* current = nullptr;
  std::vector<std::string_view> parts;
  if (path == ".") {
    if (!self_) throw FieldError("'.' used outside a component");
    return *self_;
  }
  if (path.starts_with("./")) {
    if (!self_) throw FieldError("relative path used outside a component");
    current = self_;
    parts = SplitPath(path.substr(2));
  } else {
    parts = SplitPath(path);
    GameObject* root = nullptr;
    // Goes through all the roots instead of stopping at the first match, so that a duplicate name
    // is an error and not a silent choice. The child search below does the same, so duplicates
    // matter only on the path's own levels.
    for (GameObject* r : roots_) {
      if (r->GetName() != parts.front()) continue;
      if (root) throw FieldError(fmt::format("path '{}' is ambiguous: two root objects are named '{}'", path, parts.front()));
      root = r;
    }
    if (!root) throw FieldError(fmt::format("no object '{}' in the scene", path));
    current = root;
    // The root has used up the first part; a path of just "A" leaves nothing to walk and returns
    // the root itself.
    parts.erase(parts.begin());
  }
  for (std::string_view part : parts) {
    GameObject* next = nullptr;
    for (Transform* child : current->GetTransform().Children()) {
      if (child->GetGameObject().GetName() != part) continue;
      if (next) throw FieldError(fmt::format("path '{}' is ambiguous: two children of '{}' are named '{}'", path, current->Path(), part));
      next = &child->GetGameObject();
    }
    if (!next) throw FieldError(fmt::format("no object '{}' in the scene", path));
    current = next;
  }
  return *current;
}

}  // namespace engine
