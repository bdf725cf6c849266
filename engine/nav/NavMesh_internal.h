#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/nav/NavMeshSystem.h"

namespace engine::detail {

// A solid box of a scene's navigation geometry, in world space.
struct NavBox {
  glm::vec3 center{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 halfExtents{0.5f};
  bool walkable = false;
};

// A built Detour mesh with its query object. Immutable once built; agents share it
// (shared_ptr) and notice a rebuild when their weak reference no longer matches.
class NavMeshData {
 public:
  enum class Outcome { Built, NoWalkableArea, Failed };

  // Voxelises the boxes and runs the Recast pipeline. On anything but Built, `problem`
  // says what went wrong (for Failed) and the result is null. With `detourData`, the
  // Detour tile as created (before Detour links it) is copied there, to be stored.
  static std::shared_ptr<const NavMeshData> Build(const std::vector<NavBox>& boxes, const NavMeshSettings& settings,
                                                  Outcome& outcome, std::string& problem,
                                                  std::vector<unsigned char>* detourData = nullptr);
  // A mesh from a stored Detour tile and what Build derived with it (the settings with
  // the cell sizes used, the bounds); null when Detour does not take the data.
  static std::shared_ptr<const NavMeshData> FromDetourData(const NavMeshSettings& settings, const glm::vec3& boundsMin,
                                                           const glm::vec3& boundsMax, const unsigned char* data, std::size_t size);
  const glm::vec3& BoundsMin() const { return boundsMin_; }
  const glm::vec3& BoundsMax() const { return boundsMax_; }

  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  const NavMeshSettings& Settings() const { return settings_; }
  // Half extents of the search box that finds an agent's place on the mesh.
  glm::vec3 AgentReach() const;
  // Half extents of a search box around `point` that covers the whole mesh.
  glm::vec3 ReachEverywhereFrom(const glm::vec3& point) const;

  // The nearest mesh point within the box of `halfExtents` around `point`.
  bool Nearest(const glm::vec3& point, const glm::vec3& halfExtents, dtPolyRef& ref, glm::vec3& onMesh) const;
  // The nearest mesh point of all.
  bool NearestAnywhere(const glm::vec3& point, dtPolyRef& ref, glm::vec3& onMesh) const;
  // The path from the mesh point near `from` (within `fromReach`) to the mesh point
  // nearest `to` (anywhere), into `path` (its corners' storage reused); false when there is
  // none. The search works in buffers of the mesh's own: an agent that plans again in a
  // frame allocates nothing once its path has grown to the longest it has had.
  bool FindPath(const glm::vec3& from, const glm::vec3& fromReach, const glm::vec3& to, NavPath& path) const;
  std::optional<NavPath> FindPath(const glm::vec3& from, const glm::vec3& fromReach, const glm::vec3& to) const {
    NavPath path;
    if (!FindPath(from, fromReach, to, path)) return std::nullopt;
    return path;
  }
  // Height of the detailed mesh surface under `point`, or `fallback` off the mesh.
  float SurfaceHeight(const glm::vec3& point, float fallback) const;

 private:
  NavMeshData() = default;
  // Takes over `data` (dtAlloc'ed); false when Detour refuses it (the data is freed then).
  bool Init(unsigned char* data, int size, std::string& problem);

  NavMeshSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtQueryFilter filter_;
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
  // The path search's working buffers (the engine runs on one thread).
  mutable std::vector<dtPolyRef> corridor_;
  mutable std::vector<float> straight_;
};

// A mesh stored by the build (NavMeshSystem::Bake): the content it was built from (the
// area's boxes and the settings asked for, and their key) and what the build made of it.
struct BakedArea {
  std::uint64_t key = 0;
  NavMeshSettings settings;
  std::vector<NavBox> boxes;
  bool hasMesh = false;  // false: the area has no walkable area
  NavMeshSettings meshSettings;  // with the cell sizes the build used
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};
  std::vector<unsigned char> detourData;  // the Detour tile as created
};

// "<key as 16 hex digits>.navmesh".
std::string BakedFileName(std::uint64_t key);
bool WriteBakedArea(const std::filesystem::path& file, const BakedArea& area, std::string& problem);
// The stored area, or nullopt when the file is missing, of another format or cut short.
std::optional<BakedArea> ReadBakedArea(const std::filesystem::path& file);

}  // namespace engine::detail
