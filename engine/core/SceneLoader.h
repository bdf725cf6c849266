#pragma once

#include <filesystem>
#include <functional>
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
class SceneLoader final : public ReadContext {
 public:
  SceneLoader(SceneHost& host, int sceneId, std::filesystem::path scenesDir);

  // The root objects in file order; throws SceneFileError. On error the objects built so
  // far are left to the caller (see Roots()).
  std::vector<GameObject*> Load(const std::filesystem::path& file);
  const std::vector<GameObject*>& Roots() const { return roots_; }

  GameObject* Self() const override { return self_; }
  GameObject& ResolveObject(std::string_view path) override;
  void Defer(std::function<void()> resolve) override;

 private:
  void LoadList(const Json& list, Transform* parent, const std::string& file, int depth);
  void LoadObject(const Json& j, Transform* parent, const std::string& file, int depth);
  void LoadComponent(const Json& j, GameObject& object, const std::string& file);
  Json ReadFile(const std::filesystem::path& path, const std::string& shownName) const;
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
};

}  // namespace engine
