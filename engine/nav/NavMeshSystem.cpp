/*
 * Groups the marked boxes of a scene into areas and obtains one mesh for each area that can be
 * walked. Loading a scene, creating the system or an explicit Build runs Update at once, while a
 * waking walkable only sets a flag that the next query or Move acts on. Update gathers areas
 * through CollectAreas, skips content already tried for the scene, then looks in the kept meshes,
 * in the baked folder and last runs Recast. Queries go through MeshFor, which picks an area by
 * position. The content key links all of this: it identifies tried areas and kept meshes, and
 * names baked files.
 */
#include "engine/nav/NavMeshSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMesh_internal.h"
#include "engine/physics/BoxCollider.h"

#ifndef QUILLMERE_NAV_BAKED_DIR
#define QUILLMERE_NAV_BAKED_DIR ""
#endif

namespace engine {
namespace {

template <class Marker>
bool HasEnabled(const GameObject& object) {
  for (Marker* m : object.GetComponents<Marker>())
    if (m->IsEnabled()) return true;
  return false;
}

}  // namespace

// Boxes and settings are held beside the key because two contents can share a hash; a match is
// accepted only after comparing them in full.
struct NavMeshSystem::KeptMesh {
  std::uint64_t key = 0;
  std::vector<detail::NavBox> boxes;
  NavMeshSettings settings;
  std::shared_ptr<const detail::NavMeshData> mesh;  // null: no walkable area
};

struct NavMeshSystem::Area {
  std::vector<detail::NavBox> boxes;
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  bool canWalk = false;   // one of its walkable boxes is on a switched-on object
  std::uint64_t key = 0;  // of its content and the settings
};

// Starting at 1 makes a path with no corner or a single one measure 0.
float NavPath::Length() const {
  float length = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

// Settings and baked folder must be in place before the Update at the end, since the settings
// enter the grouping gap and each content key, and the folder decides where stored meshes are
// sought.
NavMeshSystem::NavMeshSystem(World& world) : System(world) {
  LoadSettingsFile();
  if (const char* folder = std::getenv("QUILLMERE_NAV_BAKED")) {
    bakedFolder_ = folder;
  } else {
    bakedFolder_ = QUILLMERE_NAV_BAKED_DIR;
  }
  // Systems come into being on first use, typically when the first agent of a scene that
  // is being activated wakes: that scene was loaded before this system could hear of it.
  Update(world.Scenes().ActiveSceneId(), /*fresh=*/false, /*everyArea=*/false);
}

// Agents unregister in OnDisable; the ones left are being torn down with the world.
NavMeshSystem::~NavMeshSystem() = default;

// Nothing here is fatal: a missing or unreadable file leaves all the defaults, and a bad value
// costs only its own key.
void NavMeshSystem::LoadSettingsFile() {
  const auto file = GetWorld().AssetsDir() / "settings" / "navigation.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string error;
  const std::optional<nlohmann::json> document = ReadJsonFile(file, error);
  if (!document || !document->is_object()) {
    Log::Error(fmt::format("navigation settings '{}' are not a JSON object{}; using the defaults", file.string(),
                           document ? "" : " (" + error + ")"));
    return;
  }
  // Each value's range: sizes in metres from a millimetre to a kilometre (an agent's
  // radius and climb may be 0), the slope in degrees.
  struct Key {
    const char* name;
    // A pointer to member lets the one loop below check, report and store any of the fields.
    float NavMeshSettings::*field;
    float lowest;
    float highest;
  };
  const Key keys[] = {
      {"agentRadius", &NavMeshSettings::agentRadius, 0.0f, 1000.0f},     {"agentHeight", &NavMeshSettings::agentHeight, 0.001f, 1000.0f},
      {"agentMaxClimb", &NavMeshSettings::agentMaxClimb, 0.0f, 1000.0f}, {"agentMaxSlope", &NavMeshSettings::agentMaxSlope, 0.0f, 90.0f},
      {"cellSize", &NavMeshSettings::cellSize, 0.001f, 1000.0f},        {"cellHeight", &NavMeshSettings::cellHeight, 0.001f, 1000.0f},
  };
  for (const auto& item : document->items()) {
    // Named copies rather than structured bindings: clang 14 cannot capture those.
    const std::string& key = item.key();
    const nlohmann::json& value = item.value();
    auto it = std::find_if(std::begin(keys), std::end(keys), [&](const Key& k) { return key == k.name; });
    if (it == std::end(keys)) {
      Log::Error(fmt::format("navigation settings '{}': unknown key '{}'", file.string(), key));
      continue;
    }
    const std::optional<float> number = detail::FiniteNumberOf<float>(value);
    // The range test is negated as a whole, so a value that compares false with everything is
    // refused too. An agentMaxSlope of 95 is logged and the default 45 stays.
    if (!number || !(*number >= it->lowest && *number <= it->highest)) {
      Log::Error(fmt::format("navigation settings '{}': '{}' must be a number from {} to {}, not {}; the default {} stays", file.string(), key,
                             it->lowest, it->highest, value.dump(), settings_.*(it->field)));
    } else {
      settings_.*(it->field) = *number;
    }
  }
}

namespace {

// How near boxes must come to fall in one area: within an agent's radius and two cells,
// nothing an agent could walk or step across separates them.
float AreaGap(const NavMeshSettings& s) { return s.agentRadius + 2.0f * s.cellSize; }

// World-aligned bounds of a turned box: each rotated axis adds its absolute share of the half
// extent. Half extents (2, 1, 0.5) turned 90 degrees about y become (0.5, 1, 2).
void Bounds(const detail::NavBox& box, glm::vec3& min, glm::vec3& max) {
  const glm::mat3 r = glm::mat3_cast(box.rotation);
  glm::vec3 extent(0.0f);
  for (int i = 0; i < 3; ++i) extent += glm::abs(r[i]) * box.halfExtents[i];
  min = box.center - extent;
  max = box.center + extent;
}

// Exact comparison without tolerance: a box that moved by the smallest amount is different content
// and needs its own mesh.
bool SameBox(const detail::NavBox& a, const detail::NavBox& b) {
  return a.center == b.center && a.rotation == b.rotation && a.halfExtents == b.halfExtents && a.walkable == b.walkable;
}

// A new field of NavMeshSettings must be added here and in ContentKey, or meshes made with another
// value of it would be reused.
bool SameSettings(const NavMeshSettings& a, const NavMeshSettings& b) {
  return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
         a.agentMaxSlope == b.agentMaxSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight;
}

// Hashes the bit pattern, not the number; memcpy is the defined way to read it. The unsigned
// multiplication may wrap.
std::uint64_t Mix(std::uint64_t h, float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  h ^= bits;
  return h * 0x100000001b3ull;
}

// Depends on the order of the boxes as well as their values. Baked files are named by this key, so
// changing what is mixed in, or in which order, means existing baked files are no longer found and
// must be baked again.
std::uint64_t ContentKey(const std::vector<detail::NavBox>& boxes, const NavMeshSettings& s) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight}) h = Mix(h, f);
  for (const detail::NavBox& b : boxes) {
    for (int i = 0; i < 3; ++i) h = Mix(Mix(h, b.center[i]), b.halfExtents[i]);
    for (int i = 0; i < 4; ++i) h = Mix(h, b.rotation[i]);
    h = Mix(h, b.walkable ? 1.0f : 0.0f);
  }
  return h;
}

// Whether the object and all its parents are switched on (whether or not the scene has
// been activated yet).
bool SwitchedOnUpTheChain(const GameObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
    if (!t->GetGameObject().ActiveSelf()) return false;
  return true;
}

// One solid box on its way from CollectAreas into an Area; GroupPieces fills in the group.
struct Piece {
  detail::NavBox box;
  glm::vec3 min, max;
  bool canWalk = false;  // a walkable box on a switched-on object
  std::size_t group = 0;
};

// Finds the representative of a union-find set, shortening the chain as it climbs. With 3 -> 2 ->
// 1 -> 0, a call for 3 relinks 3 to 1, steps to 1 and returns 0.
std::size_t Root(std::vector<std::size_t>& parent, std::size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// Groups pieces whose bounds come within `gap` of each other (sweep along x).
std::size_t GroupPieces(std::vector<Piece>& pieces, float gap) {
  std::vector<std::size_t> parent(pieces.size());
  std::vector<std::size_t> byX(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) parent[i] = byX[i] = i;
  // The early break in the sweep is only right because the pieces are visited by rising min.x.
  std::sort(byX.begin(), byX.end(), [&](std::size_t a, std::size_t b) { return pieces[a].min.x < pieces[b].min.x; });
  for (std::size_t i = 0; i < byX.size(); ++i) {
    const Piece& a = pieces[byX[i]];
    for (std::size_t j = i + 1; j < byX.size(); ++j) {
      const Piece& b = pieces[byX[j]];
      // Every later piece starts at least as far right, so none of them can reach a either. With
      // the default settings the gap is 0.3 + 2 * 0.1 = 0.5: a box ending at x = 4 can join one
      // starting at 4.4, not one starting at 4.6.
      if (b.min.x > a.max.x + gap) break;
      // The order along x settles one side of that axis, but y and z are unsorted and need testing
      // both ways.
      if (b.min.y > a.max.y + gap || a.min.y > b.max.y + gap || b.min.z > a.max.z + gap || a.min.z > b.max.z + gap) continue;
      // Joining roots makes groups transitive: two distant boxes share an area when a chain of
      // near ones links them.
      parent[Root(parent, byX[i])] = Root(parent, byX[j]);
    }
  }
  // Groups numbered in the order of their first piece, so areas keep the scene's order.
  std::vector<std::size_t> number(pieces.size(), pieces.size());
  std::size_t groups = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t r = Root(parent, i);
    // pieces.size() marks a root without a number, as real group numbers are always smaller. Roots
    // 2, 1, 2 for three pieces give groups 0, 1, 0.
    if (number[r] == pieces.size()) number[r] = groups++;
    pieces[i].group = number[r];
  }
  return groups;
}

// Shared by all scenes: keeping a seventh mesh drops the one unused for longest. Scenes still
// using that mesh hold their own shared pointer to it.
constexpr std::size_t kKeptMeshes = 6;

}  // namespace


// True means at least one area has a mesh; other areas may still have failed, which only the log
// tells.
bool NavMeshSystem::Build(int sceneId) {
  Update(sceneId, /*fresh=*/true, /*everyArea=*/true);
  return HasMesh(sceneId);
}

// Only marks the scene, so many walkables waking together cost one check instead of one each.
void NavMeshSystem::WalkableWoke(int sceneId) {
  scenes_[sceneId].pending = true;
  anyPending_ = true;
}

void NavMeshSystem::UpdatePending() const {
  if (!anyPending_) return;
  anyPending_ = false;
  // Update looks up an entry that already exists, so the map does not grow while it is being
  // walked.
  for (auto& [sceneId, nav] : scenes_) {
    if (!nav.pending) continue;
    nav.pending = false;
    Update(sceneId, /*fresh=*/false, /*everyArea=*/false);
  }
}

// Boxes on inactive objects are collected too and activity is left out of the key; it only sets
// canWalk. Switching a level on therefore leaves its content key unchanged, and a kept or baked
// mesh still fits.
std::vector<NavMeshSystem::Area> NavMeshSystem::CollectAreas(int sceneId, bool warn) const {
  std::vector<Piece> pieces;
  for (GameObject* object : GetWorld().ObjectsInScene(sceneId)) {
    const bool walkable = HasEnabled<NavWalkable>(*object);
    if (!walkable && !HasEnabled<NavObstacle>(*object)) continue;
    const Transform& t = object->GetTransform();
    const glm::mat4 matrix = t.LocalToWorldMatrix();
    const glm::quat rotation = t.GetRotation();
    const glm::vec3 scale = glm::abs(t.GetLossyScale());
    const bool canWalk = walkable && SwitchedOnUpTheChain(*object);
    bool any = false;
    for (BoxCollider* box : object->GetComponents<BoxCollider>()) {
      if (box->isTrigger) continue;
      Piece p;
      // The centre goes through the whole matrix, while the half extents take absolute size and
      // scale so that mirroring cannot make them negative: size 2 at scale -3 gives 3.
      p.box = {glm::vec3(matrix * glm::vec4(box->center, 1.0f)), rotation, glm::abs(box->size) * scale * 0.5f, walkable};
      Bounds(p.box, p.min, p.max);
      p.canWalk = canWalk;
      pieces.push_back(p);
      any = true;
    }
    if (!any && warn)
      Log::Warning(fmt::format("{} on '{}' has no solid BoxCollider and adds nothing to the navigation mesh",
                               walkable ? "NavWalkable" : "NavObstacle", object->Path()));
  }
  const std::size_t groups = GroupPieces(pieces, AreaGap(settings_));
  std::vector<Area> areas(groups);
  for (Area& area : areas) {
    // Inverted limits, so the first box sets both ends. Each group has at least one piece, hence
    // no area keeps them.
    area.min = glm::vec3(std::numeric_limits<float>::max());
    area.max = glm::vec3(-std::numeric_limits<float>::max());
  }
  for (const Piece& p : pieces) {
    Area& area = areas[p.group];
    area.boxes.push_back(p.box);
    area.canWalk = area.canWalk || p.canWalk;
    area.min = glm::min(area.min, p.min);
    area.max = glm::max(area.max, p.max);
  }
  // Must wait until all boxes are in, as the key covers the complete list.
  for (Area& area : areas) area.key = ContentKey(area.boxes, settings_);
  return areas;
}

std::string NavMeshSystem::SceneName(int sceneId) const {
  const int buildIndex = GetWorld().Scenes().BuildIndexOfScene(sceneId);
  return buildIndex >= 0 && buildIndex < static_cast<int>(GetWorld().Scenes().BuildList().size())
             ? GetWorld().Scenes().BuildList()[static_cast<std::size_t>(buildIndex)].name
             : std::string("untitled");
}

bool NavMeshSystem::LoadBaked(const Area& area, std::shared_ptr<const detail::NavMeshData>& mesh) const {
  if (bakedFolder_.empty()) return false;
  // The comparison uses the settings asked for, not meshSettings, whose cell sizes may have been
  // changed by the build. The four-iterator std::equal also fails when the box counts differ.
  const auto baked = detail::ReadBakedArea(bakedFolder_ / detail::BakedFileName(area.key));
  // Only a file made from exactly this content counts; anything else is built afresh.
  if (!baked || baked->key != area.key || !SameSettings(baked->settings, settings_) ||
      !std::equal(baked->boxes.begin(), baked->boxes.end(), area.boxes.begin(), area.boxes.end(), SameBox))
    return false;
  // True with a null mesh is a real answer, "known to have no walkable area", and spares the
  // caller a build.
  if (!baked->hasMesh) {
    mesh = nullptr;
  } else {
    mesh = detail::NavMeshData::FromDetourData(baked->meshSettings, baked->boundsMin, baked->boundsMax, baked->detourData.data(),
                                               baked->detourData.size());
    // Data that Detour refuses counts as not stored, so the caller goes on to build the area.
    if (!mesh) return false;
  }
  ++bakedCount_;
  return true;
}

void NavMeshSystem::Update(int sceneId, bool fresh, bool everyArea) const {
  SceneNav& nav = scenes_[sceneId];
  nav.pending = false;
  // Reads nav.warned before the next line sets it: markers without a box are reported once per
  // loaded scene, and again on each explicit Build.
  const std::vector<Area> areas = CollectAreas(sceneId, fresh || !nav.warned);
  nav.warned = true;
  if (fresh) {
    nav.areas.clear();
    nav.tried.clear();
  }
  const std::string sceneName = SceneName(sceneId);
  for (const Area& area : areas) {
    // Comes before the key is noted as tried; otherwise an area passed over while switched off
    // would stay without a mesh when it is switched on.
    if (!area.canWalk && !everyArea) continue;  // nothing of it can be walked now: no build
    const std::uint64_t key = area.key;
    const std::vector<detail::NavBox>& boxes = area.boxes;
    if (std::find(nav.tried.begin(), nav.tried.end(), key) != nav.tried.end()) continue;  // this scene has it already
    // Noted before the outcome is known, so a failed or empty area is not rebuilt and logged again
    // at each check. Loading the scene again or calling Build gives it another try.
    nav.tried.push_back(key);

    std::shared_ptr<const detail::NavMeshData> mesh;
    bool known = false;
    // A fresh build passes over the baked folder as well as the kept meshes.
    if (!fresh) {
      auto it = std::find_if(kept_.begin(), kept_.end(), [&](const KeptMesh& k) {
        return k.key == key && SameSettings(k.settings, settings_) &&
               std::equal(k.boxes.begin(), k.boxes.end(), boxes.begin(), boxes.end(), SameBox);
      });
      if (it != kept_.end()) {
        // Taken out before erasing, since the erase invalidates the iterator; going back in at the
        // end protects it longest from being dropped.
        KeptMesh kept = std::move(*it);
        kept_.erase(it);
        mesh = kept.mesh;
        kept_.push_back(std::move(kept));  // most recent last
        known = true;
      } else if (LoadBaked(area, mesh)) {
        // Kept even when null, so the next load of an empty area needs neither the file nor a
        // build.
        Keep(key, boxes, mesh);
        known = true;
      }
    }
    if (!known) {
      detail::NavMeshData::Outcome outcome;
      std::string problem;
      ++buildCount_;
      mesh = detail::NavMeshData::Build(boxes, settings_, outcome, problem);
      if (outcome == detail::NavMeshData::Outcome::Failed) {
        Log::Error(fmt::format("Navigation mesh for scene '{}': {}", sceneName, problem));
        continue;  // not kept: a failure may be passing (out of memory)
      }
      Keep(key, boxes, mesh);
    }
    // Reached from all three sources, so an area without walkable surface is reported the same way
    // whether that was just built, kept or baked.
    if (!mesh) {
      Log::Error(fmt::format("Navigation mesh for scene '{}': no walkable area", sceneName));
      continue;
    }
    nav.areas.push_back({area.min, area.max, std::move(mesh)});
    // Also set for reused meshes; MeshFor falls back on this scene last.
    lastBuilt_ = sceneId;
  }
}

void NavMeshSystem::Keep(std::uint64_t key, const std::vector<detail::NavBox>& boxes,
                         std::shared_ptr<const detail::NavMeshData> mesh) const {
  // Keeps keys unique: an entry with the same key but other content is replaced.
  std::erase_if(kept_, [&](const KeptMesh& k) { return k.key == key; });
  kept_.push_back({key, boxes, settings_, std::move(mesh)});
  if (kept_.size() > kKeptMeshes) kept_.erase(kept_.begin());
}

// Always builds, without consulting kept or baked meshes, and leaves the scene's live meshes
// alone. The first failure ends the run with -1; files written before it stay in the folder.
int NavMeshSystem::Bake(int sceneId, const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    Log::Error(fmt::format("cannot make the folder '{}' for navigation meshes: {}", folder.string(), error.message()));
    return -1;
  }
  const std::string sceneName = SceneName(sceneId);
  int written = 0;
  // Ignores canWalk, so levels that are switched off now have their meshes stored for when they
  // are switched on.
  for (const Area& area : CollectAreas(sceneId, /*warn=*/true)) {
    detail::BakedArea baked;
    baked.key = area.key;
    baked.settings = settings_;
    baked.boxes = area.boxes;
    detail::NavMeshData::Outcome outcome;
    std::string problem;
    ++buildCount_;
    const auto mesh = detail::NavMeshData::Build(area.boxes, settings_, outcome, problem, &baked.detourData);
    if (outcome == detail::NavMeshData::Outcome::Failed) {
      Log::Error(fmt::format("Navigation mesh for scene '{}': {}", sceneName, problem));
      return -1;
    }
    // Areas without a mesh are written as well, which lets LoadBaked answer for them without a
    // build.
    baked.hasMesh = mesh != nullptr;
    if (mesh) {
      baked.meshSettings = mesh->Settings();
      baked.boundsMin = mesh->BoundsMin();
      baked.boundsMax = mesh->BoundsMax();
    } else {
      baked.detourData.clear();
    }
    if (!detail::WriteBakedArea(folder / detail::BakedFileName(area.key), baked, problem)) {
      Log::Error(fmt::format("Navigation mesh for scene '{}': {}", sceneName, problem));
      return -1;
    }
    ++written;
  }
  return written;
}

bool NavMeshSystem::HasMesh(int sceneId) const {
  UpdatePending();
  auto it = scenes_.find(sceneId);
  return it != scenes_.end() && !it->second.areas.empty();
}

// Falls back from the given scene to the active one and then to the last built, moving on only
// when a scene has no mesh at all. The caller shares ownership, so the mesh outlives a rebuild or
// unload during use.
std::shared_ptr<const detail::NavMeshData> NavMeshSystem::MeshFor(int sceneId, const glm::vec3& position) const {
  UpdatePending();
  auto inScene = [&](int id) -> const AreaMesh* {
    auto it = scenes_.find(id);
    if (it == scenes_.end() || it->second.areas.empty()) return nullptr;
    // The area the point lies in, else the nearest one (by distance to its bounds).
    const AreaMesh* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const AreaMesh& area : it->second.areas) {
      // Clamping gives the nearest point of the bounds, so the distance is 0 inside: for an area
      // from x = 0 to 10, a point level with it at x = 13 is 3 away. On a tie the earlier area
      // wins.
      const float d = glm::distance(position, glm::clamp(position, area.min, area.max));
      if (!best || d < bestDistance) {
        best = &area;
        bestDistance = d;
      }
    }
    return best;
  };
  const AreaMesh* area = inScene(sceneId);
  if (!area) area = inScene(GetWorld().Scenes().ActiveSceneId());
  if (!area) area = inScene(lastBuilt_);
  return area ? area->mesh : nullptr;
}

std::optional<glm::vec3> NavMeshSystem::SamplePosition(const glm::vec3& point, float maxDistance, int sceneId) const {
  auto mesh = MeshFor(sceneId, point);
  // Written this way to turn away NaN as well as negative distances.
  if (!mesh || !(maxDistance >= 0.0f)) return std::nullopt;
  dtPolyRef ref = 0;
  glm::vec3 onMesh;
  // Nearest searches a cube, whose corners lie beyond maxDistance. With maxDistance 1, a mesh
  // point offset by (0.9, 0.9, 0) is in the cube but about 1.27 away, so the second test rejects
  // it.
  if (!mesh->Nearest(point, glm::vec3(maxDistance), ref, onMesh) || glm::distance(point, onMesh) > maxDistance) return std::nullopt;
  return onMesh;
}

std::optional<NavPath> NavMeshSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to, int sceneId) const {
  // The start alone chooses the mesh. If the target lies in another area, the path heads for the
  // point of this mesh nearest to it.
  auto mesh = MeshFor(sceneId, from);
  if (!mesh) return std::nullopt;
  return mesh->FindPath(from, mesh->AgentReach(), to);
}

void NavMeshSystem::Move(const Time& time) {
  // Runs before the check for agents, so due builds happen in this phase even when nobody moves.
  UpdatePending();
  if (agents_.empty()) return;
  const float seconds = time.DeltaTime();
  // Agents may be switched off or destroyed by others' code between moves; hold them by
  // live reference (in a list reused every frame; a move never moves agents itself).
  std::vector<Ref<NavMeshAgent>>& agents = moving_;
  agents.clear();
  for (NavMeshAgent* a : agents_) agents.push_back(a->AsRef<NavMeshAgent>());
  for (const Ref<NavMeshAgent>& ref : agents) {
    NavMeshAgent* agent = ref.Get();
    // Checked again for each agent, because advancing an earlier one may have destroyed,
    // unregistered or disabled it.
    if (!agent || !agent->registered_ || !agent->IsActiveAndEnabled()) continue;
    // One agent's exception is reported against it and the remaining agents still move.
    try {
      agent->Advance(seconds);
    } catch (const std::exception& e) {
      GetWorld().ReportException(agent, "Move", e.what());
    }
  }
  agents.clear();
}

void NavMeshSystem::OnSceneLoaded(int sceneId) {
  // Drops anything held under this id, including tried keys and the warning flag, so the loaded
  // scene starts anew.
  scenes_.erase(sceneId);
  Update(sceneId, /*fresh=*/false, /*everyArea=*/false);
}

// Meshes in kept_ survive this, which is how a reload avoids a build.
void NavMeshSystem::OnSceneUnloaded(int sceneId) { scenes_.erase(sceneId); }

// The flag makes repeated calls harmless and keeps an agent from being listed, and so moved, twice
// per frame.
void NavMeshSystem::Register(NavMeshAgent& agent) {
  if (agent.registered_) return;
  agent.registered_ = true;
  agents_.push_back(&agent);
}

void NavMeshSystem::Unregister(NavMeshAgent& agent) {
  if (!agent.registered_) return;
  agent.registered_ = false;
  // Allowed while Move is running, since that loop walks its own list of references.
  std::erase(agents_, &agent);
}

// If this call creates the system, its constructor checks only the active scene, so the object's
// own scene is still marked here. Should both be the same, areas already tried are skipped.
void NavWalkable::Awake() { GetWorld().GetSystem<NavMeshSystem>().WalkableWoke(GetGameObject().SceneId()); }

ENGINE_REGISTER_COMPONENT(NavWalkable, "NavWalkable") {}
ENGINE_REGISTER_COMPONENT(NavObstacle, "NavObstacle") {}

}  // namespace engine
