#include "engine/nav/NavMeshSystem.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMesh_internal.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

template <class Marker>
bool HasEnabled(const GameObject& object) {
  for (Marker* m : object.GetComponents<Marker>())
    if (m->IsEnabled()) return true;
  return false;
}

}  // namespace

float NavPath::Length() const {
  float length = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

NavMeshSystem::NavMeshSystem(World& world) : System(world) {
  LoadSettingsFile();
  // Systems come into being on first use, typically when the first agent of a scene that
  // is being activated wakes: that scene was loaded before this system could hear of it.
  const int active = world.Scenes().ActiveSceneId();
  if (!HasMesh(active)) Build(active);
}

// Agents unregister in OnDisable; the ones left are being torn down with the world.
NavMeshSystem::~NavMeshSystem() = default;

void NavMeshSystem::LoadSettingsFile() {
  const auto file = GetWorld().AssetsDir() / "settings" / "navigation.json";
  std::ifstream in(file);
  if (!in) return;
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    Log::Error(fmt::format("navigation settings '{}' are not a JSON object; using the defaults", file.string()));
    return;
  }
  const std::pair<const char*, float NavMeshSettings::*> keys[] = {
      {"agentRadius", &NavMeshSettings::agentRadius},   {"agentHeight", &NavMeshSettings::agentHeight},
      {"agentMaxClimb", &NavMeshSettings::agentMaxClimb}, {"agentMaxSlope", &NavMeshSettings::agentMaxSlope},
      {"cellSize", &NavMeshSettings::cellSize},         {"cellHeight", &NavMeshSettings::cellHeight},
  };
  for (const auto& [key, value] : j.items()) {
    auto it = std::find_if(std::begin(keys), std::end(keys), [&](const auto& k) { return key == k.first; });
    if (it == std::end(keys)) {
      Log::Error(fmt::format("navigation settings '{}': unknown key '{}'", file.string(), key));
    } else if (!value.is_number() || value.get<float>() < 0.0f) {
      Log::Error(fmt::format("navigation settings '{}': '{}' must be a number of at least 0", file.string(), key));
    } else {
      settings_.*(it->second) = value.get<float>();
    }
  }
}

namespace {

bool SameBoxes(const std::vector<detail::NavBox>& a, const std::vector<detail::NavBox>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const detail::NavBox& x, const detail::NavBox& y) {
    return x.center == y.center && x.rotation == y.rotation && x.halfExtents == y.halfExtents && x.walkable == y.walkable;
  });
}

bool SameSettings(const NavMeshSettings& a, const NavMeshSettings& b) {
  return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
         a.agentMaxSlope == b.agentMaxSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight;
}

}  // namespace

bool NavMeshSystem::Build(int sceneId) { return Build(sceneId, false); }

bool NavMeshSystem::Build(int sceneId, bool reuseSameGeometry) {
  std::vector<detail::NavBox> boxes;
  bool anyWalkable = false;
  for (GameObject* object : GetWorld().ObjectsInScene(sceneId)) {
    const bool walkable = HasEnabled<NavWalkable>(*object);
    if (!walkable && !HasEnabled<NavObstacle>(*object)) continue;
    const Transform& t = object->GetTransform();
    const glm::mat4 matrix = t.LocalToWorldMatrix();
    const glm::quat rotation = t.GetRotation();
    const glm::vec3 scale = glm::abs(t.GetLossyScale());
    bool any = false;
    for (BoxCollider* box : object->GetComponents<BoxCollider>()) {
      if (box->isTrigger) continue;
      boxes.push_back({glm::vec3(matrix * glm::vec4(box->center, 1.0f)), rotation, glm::abs(box->size) * scale * 0.5f, walkable});
      any = true;
    }
    if (!any)
      Log::Warning(fmt::format("{} on '{}' has no solid BoxCollider and adds nothing to the navigation mesh",
                               walkable ? "NavWalkable" : "NavObstacle", object->Path()));
    anyWalkable = anyWalkable || (walkable && any);
  }
  meshes_.erase(sceneId);
  if (!anyWalkable) return false;
  // The mesh is immutable and a function of its input alone, so a freshly loaded copy of
  // the same geometry can share it; an explicit rebuild always builds anew.
  if (reuseSameGeometry && lastMesh_ && SameSettings(settings_, lastSettings_) && SameBoxes(boxes, lastBoxes_)) {
    meshes_[sceneId] = lastMesh_;
    lastBuilt_ = sceneId;
    return true;
  }

  const int buildIndex = GetWorld().Scenes().BuildIndexOfScene(sceneId);
  const std::string sceneName = buildIndex >= 0 && buildIndex < static_cast<int>(GetWorld().Scenes().BuildList().size())
                                    ? GetWorld().Scenes().BuildList()[static_cast<std::size_t>(buildIndex)].name
                                    : std::string("untitled");
  detail::NavMeshData::Outcome outcome;
  std::string problem;
  auto mesh = detail::NavMeshData::Build(boxes, settings_, outcome, problem);
  switch (outcome) {
    case detail::NavMeshData::Outcome::Built:
      meshes_[sceneId] = mesh;
      lastBuilt_ = sceneId;
      lastBoxes_ = std::move(boxes);
      lastSettings_ = settings_;
      lastMesh_ = std::move(mesh);
      return true;
    case detail::NavMeshData::Outcome::NoWalkableArea:
      Log::Error(fmt::format("Navigation mesh for scene '{}': no walkable area", sceneName));
      return false;
    case detail::NavMeshData::Outcome::Failed:
      Log::Error(fmt::format("Navigation mesh for scene '{}': {}", sceneName, problem));
      return false;
  }
  return false;
}

bool NavMeshSystem::HasMesh(int sceneId) const { return meshes_.count(sceneId) != 0; }

std::shared_ptr<const detail::NavMeshData> NavMeshSystem::MeshFor(int sceneId) const {
  if (auto it = meshes_.find(sceneId); it != meshes_.end()) return it->second;
  World& world = GetWorld();
  if (auto it = meshes_.find(world.Scenes().ActiveSceneId()); it != meshes_.end()) return it->second;
  if (auto it = meshes_.find(lastBuilt_); it != meshes_.end()) return it->second;
  return nullptr;
}

std::optional<glm::vec3> NavMeshSystem::SamplePosition(const glm::vec3& point, float maxDistance, int sceneId) const {
  auto mesh = MeshFor(sceneId);
  if (!mesh || !(maxDistance >= 0.0f)) return std::nullopt;
  dtPolyRef ref = 0;
  glm::vec3 onMesh;
  if (!mesh->Nearest(point, glm::vec3(maxDistance), ref, onMesh) || glm::distance(point, onMesh) > maxDistance) return std::nullopt;
  return onMesh;
}

std::optional<NavPath> NavMeshSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to, int sceneId) const {
  auto mesh = MeshFor(sceneId);
  if (!mesh) return std::nullopt;
  return mesh->FindPath(from, mesh->AgentReach(), to);
}

void NavMeshSystem::Move(const Time& time) {
  if (agents_.empty()) return;
  const float seconds = time.DeltaTime();
  // Agents may be switched off or destroyed by others' code between moves; hold them by
  // live reference.
  std::vector<Ref<NavMeshAgent>> agents;
  agents.reserve(agents_.size());
  for (NavMeshAgent* a : agents_) agents.push_back(a->AsRef<NavMeshAgent>());
  for (const Ref<NavMeshAgent>& ref : agents) {
    NavMeshAgent* agent = ref.Get();
    if (!agent || !agent->registered_ || !agent->IsActiveAndEnabled()) continue;
    try {
      agent->Advance(seconds);
    } catch (const std::exception& e) {
      GetWorld().ReportException(agent, "Move", e.what());
    }
  }
}

void NavMeshSystem::OnSceneLoaded(int sceneId) { Build(sceneId, true); }

void NavMeshSystem::OnSceneUnloaded(int sceneId) { meshes_.erase(sceneId); }

void NavMeshSystem::Register(NavMeshAgent& agent) {
  if (agent.registered_) return;
  agent.registered_ = true;
  agents_.push_back(&agent);
}

void NavMeshSystem::Unregister(NavMeshAgent& agent) {
  if (!agent.registered_) return;
  agent.registered_ = false;
  std::erase(agents_, &agent);
}

void NavWalkable::Awake() { GetWorld().GetSystem<NavMeshSystem>(); }

ENGINE_REGISTER_COMPONENT(NavWalkable, "NavWalkable") {}
ENGINE_REGISTER_COMPONENT(NavObstacle, "NavObstacle") {}

}  // namespace engine
