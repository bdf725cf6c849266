/*
 * Builds a navigation mesh from boxes with Recast and answers path and height queries on it with
 * Detour. Build turns the boxes into a grid of solid columns, reduces that to polygons and packs
 * them as Detour data; FromDetourData starts from such data instead, and both finish in Init,
 * which must succeed before any query. FindPath, NearestAnywhere and SurfaceHeight all find their
 * polygons through Nearest. The query object, corridor_ and straight_ are shared working storage,
 * so path searches on one mesh must not overlap.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/nav/NavMesh_internal.h"

namespace engine::detail {
namespace {

// A larger area gets larger cells instead of more of them; see where Build raises cs.
constexpr int kMaxCellsPerSide = 2048;
// Detour's own limit for the vertices of a polygon, so it cannot be raised here alone.
constexpr int kMaxVertsPerPoly = 6;
// A corridor that needs more polygons than this is cut short, and FindPath then treats the path as
// incomplete.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// The search nodes a query may use. When they run out, findPath returns the best corridor found so
// far.
constexpr int kQueryNodes = 4096;
// Build sets this flag on walkable polygons and Init makes the filter demand it, so both must use
// the same bit.
constexpr unsigned short kWalkFlag = 1;

// Makes a Recast free function the deleter of a unique_ptr, so that each early return in Build
// releases the stages finished so far.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
  void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// A cell index or count from a value in cells: rounded down and held within [lowest,
// highest] before the conversion (a value beyond int, or NaN, never reaches it).
int CellIndex(float cells, int lowest, int highest) {
  // The negated test also catches NaN, which compares false with everything and so becomes lowest.
  if (!(cells >= static_cast<float>(lowest))) return lowest;
  if (cells >= static_cast<float>(highest)) return highest;
  return static_cast<int>(cells);
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void BoxBounds(const NavBox& box, glm::vec3& min, glm::vec3& max) {
  const glm::mat3 r = glm::mat3_cast(box.rotation);
  glm::vec3 extent(0.0f);
  for (int i = 0; i < 3; ++i) extent += glm::abs(r[i]) * box.halfExtents[i];
  min = box.center - extent;
  max = box.center + extent;
}

// Where the vertical line through (x, z) runs inside the box: its bottom and top heights,
// and the up component of the normal of the face it leaves through at the top.
bool ColumnThroughBox(const NavBox& box, float x, float z, float& bottom, float& top, float& topNormalUp) {
  // The line is moved into the box's own space, where the faces lie at plus and minus the half
  // extents. The conjugate is the inverse only for a unit quaternion, so box.rotation must be
  // normalised.
  const glm::quat inv = glm::conjugate(box.rotation);
  const glm::vec3 o = inv * (glm::vec3(x, 0.0f, z) - box.center);
  const glm::vec3 d = inv * glm::vec3(0.0f, 1.0f, 0.0f);
  float tNear = -std::numeric_limits<float>::infinity();
  float tFar = std::numeric_limits<float>::infinity();
  int exitAxis = -1;
  float exitSign = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float h = box.halfExtents[i];
    // The line runs parallel to this pair of faces: it either misses the box or is not limited by
    // them, and dividing by d[i] would be meaningless.
    if (std::abs(d[i]) < 1e-9f) {
      if (o[i] < -h || o[i] > h) return false;
      continue;
    }
    float t1 = (-h - o[i]) / d[i];
    float t2 = (h - o[i]) / d[i];
    float sign = 1.0f;  // leaving through the +h face
    // When the line runs against the local axis it meets the +h face first and leaves through the
    // -h face, so the exit normal is flipped.
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = -1.0f;
    }
    tNear = std::max(tNear, t1);
    if (t2 < tFar) {
      tFar = t2;
      exitAxis = i;
      exitSign = sign;
    }
  }
  if (exitAxis < 0 || tNear > tFar) return false;
  // The line's origin is at height 0 and it runs straight up, so its parameter is the height.
  bottom = tNear;
  // For an upright box centred at height 2 with a half height of 0.5, o.y is -2, which gives a
  // bottom of 1.5 and a top of 2.5.
  top = tFar;
  glm::vec3 normal(0.0f);
  normal[exitAxis] = exitSign;
  topNormalUp = (box.rotation * normal).y;
  return true;
}

}  // namespace

// Runs the whole Recast chain. A null result comes with an outcome: NoWalkableArea when there are
// no boxes or no polygons are left, which sets no problem text, or Failed with the reason in
// problem. A given detourData receives a copy of the packed mesh that FromDetourData can load.
std::shared_ptr<const NavMeshData> NavMeshData::Build(const std::vector<NavBox>& boxes, const NavMeshSettings& settings,
                                                      Outcome& outcome, std::string& problem,
                                                      std::vector<unsigned char>* detourData) {
  outcome = Outcome::Failed;
  auto fail = [&](std::string what) {
    problem = std::move(what);
    return nullptr;
  };
  // Written as negations so that NaN is refused here as well; infinities pass these tests and are
  // caught by the loop below.
  if (!(settings.cellSize > 0.0f) || !(settings.cellHeight > 0.0f) || !(settings.agentHeight > 0.0f) ||
      !(settings.agentRadius >= 0.0f) || !(settings.agentMaxClimb >= 0.0f))
    return fail("the cell sizes and the agent height must be positive, the radius and climb not negative");
  for (const float value : {settings.cellSize, settings.cellHeight, settings.agentHeight, settings.agentRadius, settings.agentMaxClimb,
                            settings.agentMaxSlope})
    if (!std::isfinite(value)) return fail("the settings must be finite numbers");
  if (boxes.empty()) {
    outcome = Outcome::NoWalkableArea;
    return nullptr;
  }

  glm::vec3 bmin(std::numeric_limits<float>::max());
  glm::vec3 bmax(-std::numeric_limits<float>::max());
  for (const NavBox& b : boxes) {
    glm::vec3 lo, hi;
    BoxBounds(b, lo, hi);
    bmin = glm::min(bmin, lo);
    bmax = glm::max(bmax, hi);
  }
  bmax.y += settings.agentHeight;  // room above the highest surface
  // A box placed or sized beyond a float's range (a huge position times a scale) has no
  // cells; the grid is measured in floats and its extent must be one too.
  if (!Finite(bmin) || !Finite(bmax) || !Finite(bmax - bmin)) return fail("a walkable or obstacle box lies or reaches beyond the range of a float");
  float cs = settings.cellSize;
  float ch = settings.cellHeight;
  // Cells grow when the area would need too many of them: 400 units at a cell size of 0.1 would be
  // 4000 cells, so cs becomes 400 / 2048, about 0.195. ch grows likewise, because a span can hold
  // heights only up to RC_SPAN_MAX_HEIGHT.
  cs = std::max(cs, std::max(bmax.x - bmin.x, bmax.z - bmin.z) / kMaxCellsPerSide);
  ch = std::max(ch, (bmax.y - bmin.y) / (RC_SPAN_MAX_HEIGHT - 1));
  int width = 0;
  int depth = 0;
  rcCalcGridSize(glm::value_ptr(bmin), glm::value_ptr(bmax), cs, &width, &depth);
  // Rounding can leave a very thin area with no cells at all, and width - 1 is used as an index
  // below.
  width = std::max(width, 1);
  depth = std::max(depth, 1);

  // Rounded against the agent: with cells of 0.2, a height of 1.9 needs 10 cells, a climb of 0.5
  // allows 2, and a radius of 0.5 keeps 3 clear.
  const int walkableHeight = CellIndex(std::ceil(settings.agentHeight / ch), 0, RC_SPAN_MAX_HEIGHT);
  const int walkableClimb = CellIndex(std::floor(settings.agentMaxClimb / ch), 0, RC_SPAN_MAX_HEIGHT);
  const int walkableRadius = CellIndex(std::ceil(settings.agentRadius / cs), 0, kMaxCellsPerSide);
  // The smallest upward part of a surface normal that still counts as walkable; 45 degrees gives
  // about 0.707.
  const float slopeUp = std::cos(glm::radians(std::clamp(settings.agentMaxSlope, 0.0f, 90.0f)));

  rcContext ctx(false);
  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, width, depth, glm::value_ptr(bmin), glm::value_ptr(bmax), cs, ch))
    return fail("out of memory for the height field");

  // Boxes go in as solid columns (Recast's triangle rasteriser would leave their insides
  // hollow). Walkable boxes first: where an obstacle's column merges with a floor's, the
  // merged top keeps the obstacle's area unless the two tops are within a climb.
  for (const bool walkablePass : {true, false}) {
    for (const NavBox& box : boxes) {
      if (box.walkable != walkablePass) continue;
      glm::vec3 lo, hi;
      BoxBounds(box, lo, hi);
      // The far edge of the bounds can fall just past the last cell, so the indices are held to
      // the grid.
      const int x0 = CellIndex(std::floor((lo.x - bmin.x) / cs), 0, width - 1);
      const int x1 = CellIndex(std::floor((hi.x - bmin.x) / cs), 0, width - 1);
      const int z0 = CellIndex(std::floor((lo.z - bmin.z) / cs), 0, depth - 1);
      const int z1 = CellIndex(std::floor((hi.z - bmin.z) / cs), 0, depth - 1);
      for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
          float bottom = 0.0f;
          float top = 0.0f;
          float up = 0.0f;
          // Each cell is sampled at its centre, so the part of a box that covers no cell centre
          // leaves no span.
          if (!ColumnThroughBox(box, bmin.x + (static_cast<float>(x) + 0.5f) * cs, bmin.z + (static_cast<float>(z) + 0.5f) * cs,
                                bottom, top, up))
            continue;
          // The bottom is rounded down and the top to the nearest cell. With ch 0.2 and heights
          // measured from bmin.y, 0.3 to 0.52 gives cells 1 to 3. smin stops one below the limit
          // so that smax can exceed it by at least one and no span is empty.
          const int smin = CellIndex(std::floor((bottom - bmin.y) / ch), 0, RC_SPAN_MAX_HEIGHT - 1);
          const int smax = CellIndex(std::round((top - bmin.y) / ch), smin + 1, RC_SPAN_MAX_HEIGHT);
          // A walkable box that is too steep still goes in as a solid span, but with no walkable
          // area on top. The small allowance keeps rounding from rejecting a slope exactly at the
          // limit.
          const unsigned char area = box.walkable && up >= slopeUp - 1e-4f ? RC_WALKABLE_AREA : RC_NULL_AREA;
          if (!rcAddSpan(&ctx, *solid, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area, walkableClimb))
            return fail("out of memory for the height field");
        }
      }
    }
  }

  // The order matters: this filter can make low steps walkable again, so it has to run before the
  // ledge filter, whose result it would otherwise undo. The last one removes surfaces without
  // enough headroom for the agent.
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

  CompactPtr compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *compact))
    return fail("building the compact height field failed");
  solid.reset();
  // Pulls the walkable area back from walls and edges by the agent's radius, so that a path can
  // treat the agent as a point.
  if (!rcErodeWalkableArea(&ctx, walkableRadius, *compact)) return fail("eroding the walkable area failed");
  // rcBuildRegions grows its regions from these distances, so this must come first.
  if (!rcBuildDistanceField(&ctx, *compact)) return fail("building the distance field failed");
  // No border; isolated patches under 64 cells are dropped, and regions under 400 cells are merged
  // into a neighbour where possible. With cells of 0.5, 64 cells are 16 square units.
  if (!rcBuildRegions(&ctx, *compact, 0, 8 * 8, 20 * 20)) return fail("building regions failed");

  ContoursPtr contours(rcAllocContourSet());
  // The longest border edge is 12 world units, passed in cells: 24 when cs is 0.5.
  if (!contours || !rcBuildContours(&ctx, *compact, 1.3f, CellIndex(12.0f / cs, 0, kMaxCellsPerSide), *contours))
    return fail("building contours failed");
  PolyMeshPtr polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, kMaxVertsPerPoly, *polys)) return fail("building polygons failed");
  if (polys->npolys == 0) {
    outcome = Outcome::NoWalkableArea;
    return nullptr;
  }
  DetailPtr detail(rcAllocPolyMeshDetail());
  // The polygons alone are coarse in height. This samples the surface every six cells and allows
  // an error of one cell height; SurfaceHeight depends on the result.
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cs * 6.0f, ch, *detail)) return fail("building the detail mesh failed");
  // The query filter looks at flags, not areas; a polygon left at 0 would be passed over by each
  // search.
  for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in world units, unlike the cell counts passed to Recast above.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  std::copy(polys->bmin, polys->bmin + 3, params.bmin);
  std::copy(polys->bmax, polys->bmax + 3, params.bmax);
  // Must be the adjusted sizes, since the vertices are stored as multiples of them.
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("creating the Detour mesh data failed (too many vertices?)");
  // Copied before Init, which gives the buffer to Detour; Detour then writes its polygon links
  // into it.
  if (detourData) detourData->assign(data, data + dataSize);

  std::shared_ptr<NavMeshData> out(new NavMeshData());
  out->settings_ = settings;
  // The sizes actually used are kept, which may be larger than the ones asked for.
  out->settings_.cellSize = cs;
  out->settings_.cellHeight = ch;
  out->boundsMin_ = bmin;
  out->boundsMax_ = bmax;
  std::string why;
  if (!out->Init(data, dataSize, why)) return fail(why);
  outcome = Outcome::Built;
  return out;
}

std::shared_ptr<const NavMeshData> NavMeshData::FromDetourData(const NavMeshSettings& settings, const glm::vec3& boundsMin,
                                                               const glm::vec3& boundsMax, const unsigned char* data,
                                                               std::size_t size) {
  if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
  // Detour frees its tile data with its own allocator, so the copy has to come from dtAlloc. The
  // caller keeps its buffer.
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
  if (!copy) return nullptr;
  std::copy(data, data + size, copy);
  std::shared_ptr<NavMeshData> out(new NavMeshData());
  out->settings_ = settings;
  out->boundsMin_ = boundsMin;
  out->boundsMax_ = boundsMax;
  std::string why;
  if (!out->Init(copy, static_cast<int>(size), why)) return nullptr;
  return out;
}

// Takes over data whether it succeeds or not, so callers must not free it. On failure, whatever
// was allocated is left to the destructor.
bool NavMeshData::Init(unsigned char* data, int size, std::string& problem) {
  mesh_ = dtAllocNavMesh();
  if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    // DT_TILE_FREE_DATA passes ownership once the tile is added. If the mesh holds no tile, the
    // buffer is still ours to free.
    if (!mesh_ || !mesh_->getTileAt(0, 0, 0)) dtFree(data);
    problem = "initialising the Detour mesh failed";
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
    problem = "initialising the Detour query failed";
    return false;
  }
  filter_.setIncludeFlags(kWalkFlag);
  filter_.setExcludeFlags(0);
  corridor_.resize(kMaxPathPolys);
  straight_.resize(kMaxCorners * 3);
  return true;
}

NavMeshData::~NavMeshData() {
  // The query refers to the mesh and goes first. Either pointer may be null when Init stopped
  // early, which both functions accept.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

// Half extents of the search box around a point: a radius of 0.5 and a height of 2 give (1.5, 2,
// 1.5).
glm::vec3 NavMeshData::AgentReach() const {
  const float across = 1.0f + settings_.agentRadius;
  return {across, settings_.agentHeight, across};
}

// Half extents large enough to cover the whole mesh from any point. On an axis with bounds 0 to 10
// and a point at 30 this is 10 + 25 + 1 = 36, reaching from -6 to 66.
glm::vec3 NavMeshData::ReachEverywhereFrom(const glm::vec3& point) const {
  const glm::vec3 centre = (boundsMin_ + boundsMax_) * 0.5f;
  return (boundsMax_ - boundsMin_) + glm::abs(point - centre) + glm::vec3(1.0f);
}

bool NavMeshData::Nearest(const glm::vec3& point, const glm::vec3& halfExtents, dtPolyRef& ref, glm::vec3& onMesh) const {
  ref = 0;
  float nearest[3] = {point.x, point.y, point.z};
  const dtStatus status = query_->findNearestPoly(glm::value_ptr(point), glm::value_ptr(halfExtents), &filter_, &ref, nearest);
  // Detour reports success with a zero reference when the box holds no polygon. onMesh is not
  // written in that case, so Warp can rely on nothing having changed.
  if (dtStatusFailed(status) || ref == 0) return false;
  onMesh = glm::vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

bool NavMeshData::NearestAnywhere(const glm::vec3& point, dtPolyRef& ref, glm::vec3& onMesh) const {
  // A point found within the small box is the nearest of all when it is closer than the
  // box's nearest side: anything outside lies farther. Otherwise search the whole mesh.
  const glm::vec3 local = AgentReach();
  // With a reach of (1.5, 2, 1.5), a hit 1.2 away is accepted, while one 1.8 away, toward a corner
  // of the box, leads to the full search.
  if (Nearest(point, local, ref, onMesh) && glm::distance(point, onMesh) <= std::min({local.x, local.y, local.z})) return true;
  return Nearest(point, ReachEverywhereFrom(point), ref, onMesh);
}

// The start must lie within fromReach of the mesh, while the target may be anywhere. On true,
// corners is not empty and begins with the start, which NavMeshAgent::Plan relies on; on false,
// path may already have been cleared.
bool NavMeshData::FindPath(const glm::vec3& from, const glm::vec3& fromReach, const glm::vec3& to, NavPath& path) const {
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  glm::vec3 start, end;
  if (!Nearest(from, fromReach, startRef, start) || !NearestAnywhere(to, endRef, end)) return false;
  std::vector<dtPolyRef>& corridor = corridor_;
  corridor.resize(kMaxPathPolys);
  int corridorSize = 0;
  const dtStatus status = query_->findPath(startRef, endRef, glm::value_ptr(start), glm::value_ptr(end), &filter_, corridor.data(),
                                           &corridorSize, kMaxPathPolys);
  if (dtStatusFailed(status) || corridorSize == 0) return false;
  path.corners.clear();
  path.complete = true;
  // Stays the mesh point nearest the target even when the path ends short of it, so an agent that
  // plans again still aims there.
  path.destination = end;
  glm::vec3 reachable = end;
  // The corridor ends in another polygon when the target's own was not reached. The path then
  // leads to the point of that last polygon closest to the target.
  if (corridor[static_cast<std::size_t>(corridorSize - 1)] != endRef) {
    path.complete = false;
    query_->closestPointOnPoly(corridor[static_cast<std::size_t>(corridorSize - 1)], glm::value_ptr(end), glm::value_ptr(reachable), nullptr);
  }
  std::vector<float>& corners = straight_;
  corners.resize(kMaxCorners * 3);
  int cornerCount = 0;
  if (dtStatusFailed(query_->findStraightPath(glm::value_ptr(start), glm::value_ptr(reachable), corridor.data(), corridorSize,
                                              corners.data(), nullptr, nullptr, &cornerCount, kMaxCorners)))
    return false;
  for (int i = 0; i < cornerCount; ++i) {
    // The corners are packed as x, y, z, so corner 2 starts at index 6.
    const float* c = &corners[static_cast<std::size_t>(i) * 3];
    path.corners.emplace_back(c[0], c[1], c[2]);
  }
  if (path.corners.empty()) {
    path.corners.push_back(start);
    path.corners.push_back(reachable);
  }
  return true;
}

// Finds the polygon nearest the point, then asks for the detailed height there. If that query
// fails, the nearest point's own height is used; fallback is returned when no polygon is within
// AgentReach.
float NavMeshData::SurfaceHeight(const glm::vec3& point, float fallback) const {
  dtPolyRef ref = 0;
  glm::vec3 onMesh;
  if (!Nearest(point, AgentReach(), ref, onMesh)) return fallback;
  float height = onMesh.y;
  if (dtStatusSucceed(query_->getPolyHeight(ref, glm::value_ptr(onMesh), &height))) return height;
  return onMesh.y;
}

}  // namespace engine::detail
