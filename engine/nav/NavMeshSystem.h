#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/System.h"

namespace engine {

class NavMeshAgent;
class World;
namespace detail {
class NavMeshData;
struct NavBox;
}

// Sizes of the agents a mesh is built for, and of the voxels it is built from. Distances
// in world units, angles in degrees.
struct NavMeshSettings {
  float agentRadius = 0.3f;    // walkable area keeps this far from walls and edges
  float agentHeight = 1.8f;    // clearance needed under ceilings
  float agentMaxClimb = 0.4f;  // highest step
  float agentMaxSlope = 45.0f;
  float cellSize = 0.1f;       // horizontal voxel size; grows for huge areas (at most 2048 cells a side)
  float cellHeight = 0.05f;    // vertical voxel size
};

// A straight path over the mesh: the start point, every turn, the end point.
struct NavPath {
  std::vector<glm::vec3> corners;
  // The mesh point nearest the requested end.
  glm::vec3 destination{0.0f};
  // False when the destination was not reachable; the path then ends at the reachable
  // point nearest to it.
  bool complete = true;
  float Length() const;
};

// The navigation meshes of a world, one per loaded scene, and the agents that move on them.
//
// Building: when a scene has been loaded (OnSceneLoaded, before its objects wake) the
// system builds that scene's mesh with Recast from its NavWalkable and NavObstacle
// objects, active or not (levels are often inactive as loaded). A system created later
// (by the first agent that wakes) builds the active scene's mesh at once. Geometry made
// in code needs an explicit Build(sceneId). A scene without walkable
// geometry gets no mesh, quietly; walkable geometry that leaves no walkable area (too
// small, too steep, covered) logs "Navigation mesh for scene '<name>': no walkable area".
// A build failure is logged and leaves the scene without a mesh; nothing throws.
//
// Settings come from `settings/navigation.json` in the assets folder when it exists
// ({"agentRadius": 0.3, "agentHeight": 1.8, "agentMaxClimb": 0.4, "agentMaxSlope": 45,
// "cellSize": 0.1, "cellHeight": 0.05}, every key optional), else the defaults above.
//
// Agents: every frame in phase 4 (Move) each enabled agent on an active object moves on
// the mesh of its object's scene (for objects outside any loaded scene, the active
// scene's mesh, else the mesh built last).
class NavMeshSystem final : public System {
 public:
  explicit NavMeshSystem(World& world);
  ~NavMeshSystem() override;

  const NavMeshSettings& Settings() const { return settings_; }
  // Applies to meshes built afterwards.
  void SetSettings(const NavMeshSettings& settings) { settings_ = settings; }

  // (Re)builds a scene instance's mesh from its current objects (GameObject::SceneId);
  // returns whether the scene has a mesh now. Agents re-plan on their next move.
  bool Build(int sceneId);
  bool HasMesh(int sceneId) const;

  // Queries on the mesh agents of `sceneId` would use (0: the active scene's).
  // The nearest point of the mesh within `maxDistance` (every direction) of `point`.
  std::optional<glm::vec3> SamplePosition(const glm::vec3& point, float maxDistance, int sceneId = 0) const;
  // The path from `from` (which must lie within reach of the mesh, as an agent would) to
  // the mesh point nearest `to`.
  std::optional<NavPath> CalculatePath(const glm::vec3& from, const glm::vec3& to, int sceneId = 0) const;

  void Move(const Time& time) override;
  void OnSceneLoaded(int sceneId) override;
  void OnSceneUnloaded(int sceneId) override;

 private:
  friend class NavMeshAgent;

  // The mesh for objects of `sceneId`, or nullptr.
  std::shared_ptr<const detail::NavMeshData> MeshFor(int sceneId) const;
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void LoadSettingsFile();
  // With `reuseSameGeometry`, a scene whose boxes and settings equal those of the last
  // successful build shares that mesh instead of building it again (a reloaded level).
  bool Build(int sceneId, bool reuseSameGeometry);

  NavMeshSettings settings_;
  std::map<int, std::shared_ptr<const detail::NavMeshData>> meshes_;
  // The input and result of the last successful build.
  std::vector<detail::NavBox> lastBoxes_;
  NavMeshSettings lastSettings_;
  std::shared_ptr<const detail::NavMeshData> lastMesh_;
  int lastBuilt_ = 0;
  std::vector<NavMeshAgent*> agents_;  // enabled agents, in the order they were enabled
};

}  // namespace engine
