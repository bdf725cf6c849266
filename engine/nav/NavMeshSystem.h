#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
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

// The navigation meshes of a world and the agents that move on them.
//
// Areas: a scene's navigation geometry (its NavWalkable and NavObstacle boxes, on active
// objects or not) falls into areas, groups of boxes that touch or nearly touch: a house
// and its garden, another house beside it. Each area gets its own mesh, built with Recast
// once the area can be walked: when one of its NavWalkable objects is active in the
// hierarchy (a level that is loaded inactive gets its mesh when it is switched on, a level
// that stays off never costs a build). The check runs when a scene has been loaded
// (OnSceneLoaded, before its objects wake), when a NavWalkable wakes, and when a system
// created later (by the first walkable or agent that wakes) starts; the build itself
// happens then or at the latest before the next query or agent move. Geometry made in
// code needs an explicit Build(sceneId).
//
// Reuse: built meshes are kept by the content of their area (every box's pose, size and
// kind, and the settings), so loading the same scene again, or switching on an area
// whose geometry is unchanged, takes the kept mesh instead of building it; the few most
// recent ones are kept.
//
// Baked meshes: the build stores the meshes of every area of the game's scenes (Bake, run
// by a build-time tool) in a folder of files named by their content key. Before building
// an area with Recast the system looks there, and takes a stored mesh made from exactly
// the area's content (every box and every setting compared, not only the key), so a
// scene's first load costs no build either; anything else (geometry changed since the
// build, other settings, a missing or damaged file) is built as usual. The folder is the
// build's (set at compile time), or QUILLMERE_NAV_BAKED when set (empty: none), or
// SetBakedFolder.
//
// A scene without walkable geometry gets no mesh, quietly; an area that can be walked
// but leaves no walkable area (too small, too steep, covered) logs "Navigation mesh for
// scene '<name>': no walkable area". A build failure is logged and leaves the area
// without a mesh; nothing throws.
//
// Settings come from `settings/navigation.json` in the assets folder when it exists
// ({"agentRadius": 0.3, "agentHeight": 1.8, "agentMaxClimb": 0.4, "agentMaxSlope": 45,
// "cellSize": 0.1, "cellHeight": 0.05}, every key optional), else the defaults above.
//
// Agents: every frame in phase 4 (Move) each enabled agent on an active object moves on
// the mesh of the area it stands in (or the nearest area) of its object's scene (for
// objects outside any loaded scene, of the active scene, else of the scene built last).
class NavMeshSystem final : public System {
 public:
  explicit NavMeshSystem(World& world);
  ~NavMeshSystem() override;

  const NavMeshSettings& Settings() const { return settings_; }
  // Applies to meshes built afterwards.
  void SetSettings(const NavMeshSettings& settings) { settings_ = settings; }

  // Builds anew the meshes of every area of a scene instance, whether or not it can be
  // walked now, from its current objects (GameObject::SceneId), without reusing kept
  // meshes; returns whether the scene has a mesh now. Agents re-plan on their next move.
  bool Build(int sceneId);
  // Whether any area of the scene has a mesh (building what is due first).
  bool HasMesh(int sceneId) const;
  // Recast builds run so far (kept meshes reused and stored ones loaded do not count).
  int BuildCount() const { return buildCount_; }
  // Stored meshes loaded so far.
  int BakedCount() const { return bakedCount_; }
  // Where stored meshes are looked for (empty: nowhere); applies to areas built afterwards.
  void SetBakedFolder(std::filesystem::path folder) { bakedFolder_ = std::move(folder); }
  const std::filesystem::path& BakedFolder() const { return bakedFolder_; }
  // Builds every area of a scene instance, as it is now, and stores each in `folder`
  // (created if missing) for later loads; returns the number of areas stored, or -1 after
  // logging a failure.
  int Bake(int sceneId, const std::filesystem::path& folder);

  // Queries on the mesh agents of `sceneId` would use there (0: the active scene's).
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
  friend class NavWalkable;

  struct AreaMesh {
    glm::vec3 min{0.0f};  // the area's bounds
    glm::vec3 max{0.0f};
    std::shared_ptr<const detail::NavMeshData> mesh;
  };
  struct SceneNav {
    std::vector<AreaMesh> areas;       // areas with a mesh
    std::vector<std::uint64_t> tried;  // content keys of areas built or reported for this scene
    bool pending = false;              // a walkable woke: check the areas again
    bool warned = false;               // boxless markers reported
  };
  struct KeptMesh;  // a built mesh with the content it was built from
  struct Area;  // a group of boxes that touch or nearly touch, as the scene places them now

  // The scene's areas, in the order of their first object; `warn` reports markers without
  // a box.
  std::vector<Area> CollectAreas(int sceneId, bool warn) const;
  std::string SceneName(int sceneId) const;
  // Takes the stored mesh of exactly this area's content (null for an area stored without
  // walkable area); false when there is none.
  bool LoadBaked(const Area& area, std::shared_ptr<const detail::NavMeshData>& mesh) const;
  void Keep(std::uint64_t key, const std::vector<detail::NavBox>& boxes, std::shared_ptr<const detail::NavMeshData> mesh) const;

  // Builds (or takes kept meshes for) the scene's areas that can be walked (every area
  // with `everyArea`); `fresh` forgets the scene's meshes and builds without reusing kept ones.
  // The queries are const for their callers; the builds that are due when they are asked
  // still happen then, on the mutable state below.
  void Update(int sceneId, bool fresh, bool everyArea) const;
  void UpdatePending() const;
  // The mesh for objects of `sceneId` at `position`, or nullptr.
  std::shared_ptr<const detail::NavMeshData> MeshFor(int sceneId, const glm::vec3& position) const;
  void WalkableWoke(int sceneId);
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void LoadSettingsFile();

  NavMeshSettings settings_;
  mutable std::map<int, SceneNav> scenes_;
  mutable std::vector<KeptMesh> kept_;  // most recent last
  mutable bool anyPending_ = false;
  mutable int lastBuilt_ = 0;
  mutable int buildCount_ = 0;
  mutable int bakedCount_ = 0;
  std::filesystem::path bakedFolder_;
  std::vector<NavMeshAgent*> agents_;  // enabled agents, in the order they were enabled
  std::vector<Ref<NavMeshAgent>> moving_;  // reused by Move
};

}  // namespace engine
