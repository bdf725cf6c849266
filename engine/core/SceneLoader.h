#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace engine {

class GameObject;
class SceneHost;
class Transform;

// A scene file that cannot be loaded; the message names the file and the place.
class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the objects of a scene file into a world, dormant (nothing wakes), with every
// field read through the type registry and every reference resolved.
//
// File format:
//   {"objects": [object...]}
//   object: {"name": text, "tag": text, "layer": number or layer name, "active": bool,
//            "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//            "components": [{"type": name, "enabled": bool, "fields": {name: value}}],
//            "children": [object...]}
//        or {"include": "other.json"}: the objects of another file (relative to the
//            scenes folder) in its place.
//
// Limits, each a clear error before anything is built: includes nest at most
// kMaxIncludeDepth deep, objects (through children and includes) at most kMaxObjectDepth,
// and a scene expands to at most kMaxSceneParts objects, components and include entries
// (files that include each other in a fan-out would otherwise multiply). Every file is
// read once per load, however often it is included.
class SceneLoader final : public ReadContext {
 public:
  static constexpr int kMaxIncludeDepth = 16;
  static constexpr int kMaxObjectDepth = 100;
  static constexpr std::uint64_t kMaxSceneParts = 100000;

  SceneLoader(SceneHost& host, int sceneId, std::filesystem::path scenesDir);

  // The root objects in file order; throws SceneFileError. On error the objects built so
  // far are left to the caller (see Roots()).
  std::vector<GameObject*> Load(const std::filesystem::path& file);
  const std::vector<GameObject*>& Roots() const { return roots_; }

  GameObject* Self() const override { return self_; }
  GameObject& ResolveObject(std::string_view path) override;
  void Defer(std::function<void()> resolve) override;

 private:
  // What a list of objects expands to: objects, components and include entries, and how
  // deep its objects nest (1: no children).
  struct Extent {
    std::uint64_t parts = 0;
    int depth = 0;
  };
  Extent Measure(const Json& list, const std::string& file, int includeDepth, int objectDepth);
  void LoadList(const Json& list, Transform* parent, const std::string& file, int includeDepth, int objectDepth);
  void LoadObject(const Json& j, Transform* parent, const std::string& file, int includeDepth, int objectDepth);
  void LoadComponent(const Json& j, GameObject& object, const std::string& file);
  Json ReadFile(const std::filesystem::path& path, const std::string& shownName) const;
  // The "objects" list of an included file, read on first use.
  const Json& IncludedObjects(const std::string& included);
  [[noreturn]] void Fail(const std::string& file, const std::string& place, const std::string& message) const;

  struct Deferred {
    std::string file;
    std::string place;
    GameObject* self;
    std::function<void()> resolve;
  };

  SceneHost& host_;
  int sceneId_;
  std::filesystem::path scenesDir_;
  std::vector<GameObject*> roots_;
  std::vector<Deferred> deferred_;
  GameObject* self_ = nullptr;
  std::string currentFile_;
  std::string currentPlace_;
  std::map<std::string, Json> included_;      // each included file's document
  std::map<std::string, Extent> measured_;    // each included file's extent
};

}  // namespace engine
