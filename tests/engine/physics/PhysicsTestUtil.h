/*
 * Builds one-collider objects for the physics tests and records trigger callbacks as text. The two
 * Add functions create an object, place it and return its collider, so a test can go on to change
 * the collider or reach its object through it. The world owns what they create. TriggerLog writes
 * into a list the test supplies, so several receivers can share one list and show the order of
 * their callbacks.
 */
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// The helpers set fields right after adding the collider, as game code does; queries see
// them at once.
inline engine::BoxCollider& AddBox(engine::World& w, const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f),
                                   int layer = 0, bool trigger = false) {
  engine::GameObject& o = w.CreateObject(name);
  o.SetLayer(layer);
  o.GetTransform().SetPosition(position);
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return box;
}

inline engine::SphereCollider& AddSphere(engine::World& w, const std::string& name, glm::vec3 position, float radius = 0.5f,
                                         int layer = 0, bool trigger = false) {
  engine::GameObject& o = w.CreateObject(name);
  o.SetLayer(layer);
  o.GetTransform().SetPosition(position);
  auto& sphere = o.AddComponent<engine::SphereCollider>();
  sphere.radius = radius;
  sphere.isTrigger = trigger;
  return sphere;
}

// Records trigger callbacks as "<receiver> enter <other>" / "<receiver> exit <other>".
struct TriggerLog : engine::Component {
  // Not owned. Set it before the first callback, since both callbacks write through it unchecked,
  // and keep the list alive as long as the component can receive them.
  std::vector<std::string>* lines = nullptr;
  void OnTriggerEnter(engine::Collider& other) override {
    lines->push_back(GetGameObject().GetName() + " enter " + other.GetGameObject().GetName());
  }
  void OnTriggerExit(engine::Collider& other) override {
    lines->push_back(GetGameObject().GetName() + " exit " + other.GetGameObject().GetName());
  }
};

}  // namespace physics_test
