#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TempDir;
using testing_support::TestWorld;

// A 20 x 20 floor with its top at y = 0.
const std::string kFloor = R"({"name": "Floor", "position": [0, -0.1, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [20, 0.2, 20]}}, {"type": "NavWalkable"}]})";
// A wall across the floor at x = 0 from z = -10 to z = 6, leaving a gap at the far side.
const std::string kWall = R"({"name": "Wall", "position": [0, 1, -2], "components": [
    {"type": "BoxCollider", "fields": {"size": [0.4, 2, 16]}}, {"type": "NavObstacle"}]})";
const std::string kAgent = R"({"name": "Agent", "position": [-5, 0, 0], "components": [
    {"type": "NavMeshAgent", "fields": {"speed": 2, "stoppingDistance": 1}}]})";

constexpr glm::vec3 kGoal{5.0f, 0.0f, 0.0f};
constexpr float kFrame = 1.0f / 60.0f;

float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

class Navigation : public ::testing::Test {
 protected:
  // Loads the scene "Level" with these objects (JSON objects, comma separated) into a new
  // world. The navigation system hears of the load (OnSceneLoaded), or, with
  // `systemFirst` false, comes into being during the scene's activation.
  bool Load(const std::string& objects, bool systemFirst = true) {
    assets_.Write("scenes/level.json", R"({"objects": [)" + objects + "]}");
    w_ = std::make_unique<TestWorld>(assets_.Path());
    world().Scenes().SetBuildList({{"Level", "level.json"}});
    if (systemFirst) nav();
    return world().Scenes().LoadSceneNow(0);
  }
  engine::World& world() { return **w_; }
  engine::NavMeshAgent& agent() { return *world().Find("Agent")->GetComponent<engine::NavMeshAgent>(); }
  glm::vec3 position() { return world().Find("Agent")->GetTransform().GetPosition(); }
  engine::NavMeshSystem& nav() { return world().GetSystem<engine::NavMeshSystem>(); }

  TempDir assets_;
  std::unique_ptr<TestWorld> w_;
};

TEST_F(Navigation, PathAroundAWallIsLongerThanTheStraightLineFromTheStart) {
  ASSERT_TRUE(Load(kFloor + "," + kWall + "," + kAgent));
  engine::NavMeshAgent& a = agent();
  ASSERT_TRUE(a.SetDestination(kGoal));
  EXPECT_TRUE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
  // Before any frame: around the wall's end at z = 6, kept 0.3 (the agent radius) away.
  const float around = 2.0f * std::hypot(5.0f, 6.5f);
  EXPECT_GT(a.remainingDistance(), 10.0f + 1.0f);
  EXPECT_NEAR(a.remainingDistance(), around, 0.3f);
  const auto corners = a.PathCorners();
  ASSERT_GE(corners.size(), 2u);
  EXPECT_LT(FlatDistance(corners.back(), kGoal), 1e-3f);
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) EXPECT_GT(corners[i].z, 6.0f) << "turns happen beyond the wall's end";
  auto path = nav().CalculatePath(position(), kGoal);
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->complete);
  EXPECT_NEAR(path->Length(), a.remainingDistance(), 1e-3f);
  // Without the wall the path is straight.
  ASSERT_TRUE(Load(kFloor + "," + kAgent));
  ASSERT_TRUE(agent().SetDestination(kGoal));
  EXPECT_NEAR(agent().remainingDistance(), 10.0f, 1e-3f);
}

TEST_F(Navigation, RemainingDistanceFallsAtSpeedAndStopsAtTheStoppingDistance) {
  ASSERT_TRUE(Load(kFloor + "," + kWall + "," + kAgent));
  engine::NavMeshAgent& a = agent();
  ASSERT_TRUE(a.SetDestination(kGoal));
  float previous = a.remainingDistance();
  int frames = 0;
  while (previous > a.stoppingDistance + 1e-4f && frames < 60 * 30) {
    world().Step();
    ++frames;
    const float now = a.remainingDistance();
    const float fell = previous - now;
    if (now > a.stoppingDistance + 1e-4f) {
      ASSERT_NEAR(fell, 2.0f * kFrame, 1e-4f) << "frame " << frames;
      ASSERT_NEAR(glm::length(a.velocity()), 2.0f, 1e-3f);
    }
    ASSERT_NEAR(position().y, 0.0f, 0.06f) << "on the floor's surface";
    previous = now;
  }
  EXPECT_NEAR(a.remainingDistance(), 1.0f, 1e-4f);
  EXPECT_NEAR(FlatDistance(position(), kGoal), 1.0f, 1e-3f) << "the last leg is straight";
  EXPECT_GT(position().z, 0.0f);
  // Arrived: it stays, still with its path, and faces its last direction of travel.
  const glm::vec3 arrived = position();
  world().StepFrames(30);
  EXPECT_EQ(position(), arrived);
  EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(a.hasPath());
  const glm::vec3 forward = world().Find("Agent")->GetTransform().Forward();
  EXPECT_GT(glm::dot(forward, glm::normalize(glm::vec3(kGoal.x - arrived.x, 0.0f, kGoal.z - arrived.z))), 0.999f);
}

TEST_F(Navigation, HeldAgentsStayPutAndKeepTheirDestination) {
  struct Case {
    const char* name;
    void (*hold)(engine::NavMeshAgent&);
    void (*release)(engine::NavMeshAgent&);
  } cases[] = {
      {"speed 0", [](engine::NavMeshAgent& a) { a.speed = 0.0f; }, [](engine::NavMeshAgent& a) { a.speed = 2.0f; }},
      {"disabled", [](engine::NavMeshAgent& a) { a.SetEnabled(false); }, [](engine::NavMeshAgent& a) { a.SetEnabled(true); }},
      {"stopped", [](engine::NavMeshAgent& a) { a.isStopped = true; }, [](engine::NavMeshAgent& a) { a.isStopped = false; }},
      {"object inactive", [](engine::NavMeshAgent& a) { a.GetGameObject().SetActive(false); },
       [](engine::NavMeshAgent& a) { a.GetGameObject().SetActive(true); }},
      {"time scale 0", [](engine::NavMeshAgent& a) { a.GetWorld().GetTime().SetTimeScale(0.0f); },
       [](engine::NavMeshAgent& a) { a.GetWorld().GetTime().SetTimeScale(1.0f); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(kFloor + "," + kWall + "," + kAgent));
    engine::NavMeshAgent& a = agent();
    ASSERT_TRUE(a.SetDestination(kGoal)) << c.name;
    world().StepFrames(10);
    c.hold(a);
    const glm::vec3 held = position();
    const float remaining = a.remainingDistance();
    const glm::vec3 destination = a.GetDestination();
    world().StepFrames(60);
    EXPECT_EQ(position(), held) << c.name;
    EXPECT_FLOAT_EQ(a.remainingDistance(), remaining) << c.name;
    EXPECT_EQ(a.GetDestination(), destination) << c.name;
    EXPECT_TRUE(a.hasPath()) << c.name;
    c.release(a);
    world().Step();
    EXPECT_NEAR(a.remainingDistance(), remaining - 2.0f * kFrame, 1e-4f) << c.name << ": walks on where it stopped";
  }
}

TEST_F(Navigation, DestinationsOffTheMeshTakeTheNearestMeshPoint) {
  ASSERT_TRUE(Load(kFloor + "," + kAgent));
  engine::NavMeshAgent& a = agent();
  ASSERT_TRUE(a.SetDestination({-5, 3, 30}));  // beyond the floor's far edge, in the air
  const glm::vec3 d = a.GetDestination();
  EXPECT_NEAR(d.x, -5.0f, 0.05f);
  EXPECT_NEAR(d.z, 10.0f - 0.3f, 0.15f) << "the floor's edge, less the agent radius";
  EXPECT_NEAR(d.y, 0.0f, 0.06f);
  EXPECT_NEAR(a.remainingDistance(), d.z, 0.01f);
}

TEST_F(Navigation, AgentMovedByOthersPlansAgainFromThere) {
  ASSERT_TRUE(Load(kFloor + "," + kWall + "," + kAgent));
  engine::NavMeshAgent& a = agent();
  a.stoppingDistance = 0.0f;
  ASSERT_TRUE(a.SetDestination(kGoal));
  world().StepFrames(5);
  world().Find("Agent")->GetTransform().SetPosition({4, 0, 4});  // beyond the wall
  world().Step();
  EXPECT_NEAR(a.remainingDistance(), std::hypot(1.0f, 4.0f) - 2.0f * kFrame, 1e-3f);
  // Warp does the same at once.
  ASSERT_TRUE(a.Warp({-4, 0, -4}));
  EXPECT_NEAR(FlatDistance(position(), {-4, 0, -4}), 0.0f, 1e-4f);
  EXPECT_GT(a.remainingDistance(), std::hypot(9.0f, 4.0f) + 1.0f) << "around the wall again";
  EXPECT_FALSE(a.Warp({-4, 0, 40})) << "too far from the mesh";
  a.ResetPath();
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.remainingDistance(), 0.0f);
  const glm::vec3 here = position();
  world().StepFrames(10);
  EXPECT_EQ(position(), here);
}

TEST_F(Navigation, SolidObstaclesAndClimbableSteps) {
  // A thick block: its inside is solid, so a destination inside it goes to its edge.
  ASSERT_TRUE(Load(kFloor + "," + kAgent + R"(, {"name": "Block", "position": [5, 1, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [4, 2, 4]}}, {"type": "NavObstacle"}]})"));
  ASSERT_TRUE(agent().SetDestination({5, 0, 0}));
  const glm::vec3 d = agent().GetDestination();
  EXPECT_NEAR(d.y, 0.0f, 0.06f) << "not on the block's top";
  EXPECT_TRUE(std::abs(d.x - 5.0f) > 2.2f || std::abs(d.z) > 2.2f) << d.x << ", " << d.z;

  // Platforms: one step up within the climb is walkable, a ledge above it is not.
  struct Case {
    float height;
    bool reachable;
  } cases[] = {{0.3f, true}, {1.0f, false}};
  for (const Case& c : cases) {
    const std::string platform = R"(, {"name": "Platform", "position": [5, )" + std::to_string(c.height / 2) +
                                 R"(, 0], "components": [{"type": "BoxCollider", "fields": {"size": [4, )" +
                                 std::to_string(c.height) + R"(, 4]}}, {"type": "NavWalkable"}]})";
    ASSERT_TRUE(Load(kFloor + "," + kAgent + platform));
    auto path = nav().CalculatePath(position(), {5, c.height, 0});
    ASSERT_TRUE(path) << c.height;
    EXPECT_EQ(path->complete, c.reachable) << c.height;
    if (!c.reachable) continue;
    ASSERT_TRUE(agent().SetDestination({5, c.height, 0}));
    world().StepSeconds(10.0);
    EXPECT_NEAR(position().y, c.height, 0.06f);
    EXPECT_NEAR(FlatDistance(position(), {5, 0, 0}), 1.0f, 1e-3f);
  }
}

TEST_F(Navigation, InactiveLevelsGetTheirMeshWhenSwitchedOnAndSwitchedOffMarkersDoNotCount) {
  for (const bool systemFirst : {true, false}) {
    ASSERT_TRUE(Load(R"({"name": "LevelRoot", "active": false, "children": [)" + kFloor + "]}", systemFirst));
    const int scene = world().Scenes().ActiveSceneId();
    EXPECT_FALSE(nav().HasMesh(scene)) << systemFirst << ": a level that stays off costs no build";
    world().Find("LevelRoot")->SetActive(true);
    EXPECT_TRUE(nav().HasMesh(scene)) << systemFirst;
    // An inactive object's box still shapes the mesh of a level that can be walked.
    ASSERT_TRUE(Load(R"({"name": "LevelRoot", "children": [)" + kFloor + R"(, {"name": "Off", "active": false, "children": [)" +
                     kWall + "]}," + kAgent + "]}", systemFirst));
    ASSERT_TRUE(agent().SetDestination(kGoal));
    EXPECT_GT(agent().remainingDistance(), 11.0f) << systemFirst;
    ASSERT_TRUE(Load(kFloor + "," + kWall + "," + kAgent, systemFirst));
    ASSERT_TRUE(agent().SetDestination(kGoal));
    EXPECT_GT(agent().remainingDistance(), 11.0f) << systemFirst;
  }
  ASSERT_TRUE(Load(R"({"name": "Floor", "components": [{"type": "BoxCollider", "fields": {"size": [20, 0.2, 20]}},
      {"type": "NavWalkable", "enabled": false}]})"));
  EXPECT_FALSE(nav().HasMesh(world().Scenes().ActiveSceneId()));
}

// Two houses 40 m apart, one switched off (two levels of one scene): one mesh each, built
// when the house can be walked, once, and kept for the next load of the same geometry.
TEST_F(Navigation, EachHouseIsBuiltOnceWhenItCanBeWalkedAndKeptForTheNextLoad) {
  const std::string houses = R"({"name": "HouseA", "children": [)" + kFloor + "," + kWall +
                             R"(]}, {"name": "HouseB", "active": false, "position": [40, 0, 0], "children": [)" + kFloor + "," +
                             kWall + R"(, {"name": "Walker", "position": [-5, 0, 0], "components": [
                                 {"type": "NavMeshAgent", "fields": {"speed": 2}}]}]})";
  ASSERT_TRUE(Load(houses));
  const int scene = world().Scenes().ActiveSceneId();
  EXPECT_EQ(nav().BuildCount(), 1);
  EXPECT_TRUE(nav().SamplePosition({0, 0, 0}, 0.5f));
  EXPECT_FALSE(nav().SamplePosition({40, 0, 0}, 0.5f)) << "the house that is off has no mesh";

  world().Find("HouseB")->SetActive(true);
  EXPECT_TRUE(nav().SamplePosition({40, 0, 0}, 0.5f));
  EXPECT_EQ(nav().BuildCount(), 2);
  // Its agent walks on its own house's mesh, around that house's wall.
  auto& walker = *world().Find("Walker")->GetComponent<engine::NavMeshAgent>();
  ASSERT_TRUE(walker.SetDestination({45, 0, 0}));
  EXPECT_GT(walker.remainingDistance(), 11.0f);
  world().StepFrames(3);
  EXPECT_GT(world().Find("Walker")->GetTransform().GetPosition().x, 34.0f);
  EXPECT_TRUE(nav().SamplePosition({0, 0, 0}, 0.5f)) << "the first house keeps its mesh";
  EXPECT_EQ(nav().BuildCount(), 2);

  // The same scene again: both houses' meshes are reused.
  ASSERT_TRUE(world().Scenes().LoadSceneNow(0));
  world().Find("HouseB")->SetActive(true);
  EXPECT_TRUE(nav().HasMesh(world().Scenes().ActiveSceneId()));
  EXPECT_TRUE(nav().SamplePosition({40, 0, 0}, 0.5f));
  EXPECT_EQ(nav().BuildCount(), 2);
  // Other settings (or other geometry) are another mesh; an explicit build builds anew.
  engine::NavMeshSettings wider = nav().Settings();
  wider.agentRadius = 0.5f;
  nav().SetSettings(wider);
  ASSERT_TRUE(world().Scenes().LoadSceneNow(0));
  EXPECT_EQ(nav().BuildCount(), 3);
  ASSERT_TRUE(nav().Build(world().Scenes().ActiveSceneId()));
  EXPECT_EQ(nav().BuildCount(), 5);
  EXPECT_NE(scene, world().Scenes().ActiveSceneId());
}

// Meshes stored by Bake are loaded for exactly the content they were made from, and give
// the same paths as a build; anything else is built.
TEST_F(Navigation, BakedMeshesServeTheContentTheyWereMadeFromAndNothingElse) {
  const std::string houses = R"({"name": "HouseA", "children": [)" + kFloor + "," + kWall + "," + kAgent +
                             R"(]}, {"name": "HouseB", "active": false, "position": [40, 0, 0], "children": [)" + kFloor + "]}";
  TempDir baked;
  ASSERT_TRUE(Load(houses));
  ASSERT_TRUE(agent().SetDestination(kGoal));
  const std::vector<glm::vec3> builtPath = agent().PathCorners();
  EXPECT_EQ(nav().Bake(world().Scenes().ActiveSceneId(), baked.Path()), 2) << "both houses, the one switched off too";

  auto loadBaked = [&](const std::string& objects) {
    assets_.Write("scenes/level.json", R"({"objects": [)" + objects + "]}");
    w_ = std::make_unique<TestWorld>(assets_.Path());
    world().Scenes().SetBuildList({{"Level", "level.json"}});
    nav().SetBakedFolder(baked.Path());
    return world().Scenes().LoadSceneNow(0);
  };
  ASSERT_TRUE(loadBaked(houses));
  EXPECT_EQ(nav().BuildCount(), 0);
  EXPECT_EQ(nav().BakedCount(), 1);
  ASSERT_TRUE(agent().SetDestination(kGoal));
  EXPECT_EQ(agent().PathCorners(), builtPath);
  world().Find("HouseB")->SetActive(true);
  EXPECT_TRUE(nav().SamplePosition({40, 0, 0}, 0.5f));
  EXPECT_EQ(nav().BuildCount(), 0);
  EXPECT_EQ(nav().BakedCount(), 2);

  // A stored area without walkable area reports it as a build would.
  const std::string tiny = R"({"name": "Floor", "components": [
      {"type": "BoxCollider", "fields": {"size": [0.4, 0.2, 0.4]}}, {"type": "NavWalkable"}]})";
  ASSERT_TRUE(Load(tiny));
  EXPECT_EQ(nav().Bake(world().Scenes().ActiveSceneId(), baked.Path()), 1);
  {
    engine::LogCapture log(engine::LogCapture::kEveryWorld);
    ASSERT_TRUE(loadBaked(tiny));
    EXPECT_EQ(nav().BuildCount(), 0);
    EXPECT_EQ(log.Lines(engine::LogLevel::Error), std::vector<std::string>{"Navigation mesh for scene 'Level': no walkable area"});
  }

  // Stale or damaged files, and other settings, are built instead.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(baked.Path())) files.push_back(entry.path());
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string objects;
  };
  const std::string movedWall = R"({"name": "HouseA", "children": [)" + kFloor + "," +
                                R"({"name": "Wall", "position": [1, 1, -2], "components": [
                                    {"type": "BoxCollider", "fields": {"size": [0.4, 2, 16]}}, {"type": "NavObstacle"}]})" +
                                "," + kAgent + "]}";
  const Case cases[] = {
      {"geometry changed since the bake", [] {}, movedWall},
      {"every file holding another area's mesh",
       [&] {
         for (std::size_t i = 0; i + 1 < files.size(); ++i) std::filesystem::rename(files[i], files[i + 1].string() + ".swap");
         std::filesystem::rename(files.back(), files.front());
         for (std::size_t i = 0; i + 1 < files.size(); ++i) std::filesystem::rename(files[i + 1].string() + ".swap", files[i + 1]);
       },
       houses},
      {"a byte of every file's mesh data changed",
       [&] {
         ASSERT_TRUE(Load(houses));
         ASSERT_EQ(nav().Bake(world().Scenes().ActiveSceneId(), baked.Path()), 2);
         for (const auto& f : files) {
           std::fstream file(f, std::ios::binary | std::ios::in | std::ios::out);
           const auto at = static_cast<std::streamoff>(std::filesystem::file_size(f)) - 64;  // within the Detour data
           file.seekg(at);
           const char byte = static_cast<char>(file.get() ^ 0x5a);
           file.seekp(at);
           file.put(byte);
         }
       },
       houses},
      {"every file cut short",
       [&] {
         for (const auto& f : files) std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
       },
       houses},
  };
  for (const Case& c : cases) {
    c.spoil();
    ASSERT_TRUE(loadBaked(c.objects)) << c.name;
    EXPECT_EQ(nav().BakedCount(), 0) << c.name;
    EXPECT_EQ(nav().BuildCount(), 1) << c.name;
    ASSERT_TRUE(agent().SetDestination(kGoal)) << c.name;
  }
  ASSERT_TRUE(Load(houses));
  ASSERT_TRUE(nav().Bake(world().Scenes().ActiveSceneId(), baked.Path()) == 2);
  assets_.Write("settings/navigation.json", R"({"agentRadius": 0.4})");
  ASSERT_TRUE(loadBaked(houses));
  EXPECT_EQ(nav().BakedCount(), 0) << "other settings";
  EXPECT_EQ(nav().BuildCount(), 1) << "other settings";
}

TEST_F(Navigation, MissingWalkableAreaIsAnErrorNamingTheScene) {
  struct Case {
    const char* name;
    std::string objects;
    bool error;
  } cases[] = {
      {"floor smaller than the agent", R"({"name": "Floor", "components": [
           {"type": "BoxCollider", "fields": {"size": [0.4, 0.2, 0.4]}}, {"type": "NavWalkable"}]})",
       true},
      {"floor covered by an obstacle", kFloor + R"(, {"name": "Roof", "position": [0, 0.5, 0], "components": [
           {"type": "BoxCollider", "fields": {"size": [30, 1, 30]}}, {"type": "NavObstacle"}]})",
       true},
      {"floor too steep", R"({"name": "Floor", "rotation": [60, 0, 0], "components": [
           {"type": "BoxCollider", "fields": {"size": [10, 0.2, 10]}}, {"type": "NavWalkable"}]})",
       true},
      {"obstacles only", kWall, false},
      {"nothing at all", kAgent, false},
  };
  for (const Case& c : cases) {
    engine::LogCapture log(engine::LogCapture::kEveryWorld);  // the world is made by Load
    ASSERT_TRUE(Load(c.objects, /*systemFirst=*/false)) << c.name << ": reported without an agent or a query";
    EXPECT_EQ(log.Lines(engine::LogLevel::Error),
              c.error ? std::vector<std::string>{"Navigation mesh for scene 'Level': no walkable area"} : std::vector<std::string>{})
        << c.name;
    EXPECT_FALSE(nav().HasMesh(world().Scenes().ActiveSceneId())) << c.name;
    if (auto* o = world().Find("Agent")) {
      auto* a = o->GetComponent<engine::NavMeshAgent>();
      EXPECT_FALSE(a->SetDestination(kGoal)) << c.name;
      EXPECT_FALSE(a->hasPath());
      EXPECT_EQ(a->remainingDistance(), 0.0f);
      world().StepFrames(5);
      EXPECT_EQ(position(), glm::vec3(-5, 0, 0));
    }
  }
}

TEST_F(Navigation, SettingsFileSizesTheAgent) {
  assets_.Write("settings/navigation.json", R"({"agentRadius": 1.0})");
  ASSERT_TRUE(Load(kFloor + "," + kAgent));
  EXPECT_FLOAT_EQ(nav().Settings().agentRadius, 1.0f);
  ASSERT_TRUE(agent().SetDestination({-5, 0, 30}));
  EXPECT_NEAR(agent().GetDestination().z, 10.0f - 1.0f, 0.15f);
}

TEST_F(Navigation, BadSettingsKeepTheDefaultsAndBoxesBeyondAFloatBuildNothing) {
  struct Case {
    const char* settings;
    const char* error;  // after "navigation settings '<file>': "
  };
  const Case cases[] = {
      {R"({"cellSize": 1e39})", "'cellSize' must be a number from 0.001 to 1000, not 1e+39; the default 0.1 stays"},
      {R"({"cellSize": 0})", "'cellSize' must be a number from 0.001 to 1000, not 0; the default 0.1 stays"},
      {R"({"agentMaxClimb": 1e30})", "'agentMaxClimb' must be a number from 0 to 1000, not 1e+30; the default 0.4 stays"},
      {R"({"agentRadius": -1})", "'agentRadius' must be a number from 0 to 1000, not -1; the default 0.3 stays"},
      {R"({"agentHeight": "tall"})", "'agentHeight' must be a number from 0.001 to 1000, not \"tall\"; the default 1.8 stays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    assets_.Write("settings/navigation.json", c.settings);
    engine::LogCapture log(engine::LogCapture::kEveryWorld);
    ASSERT_TRUE(Load(kFloor + "," + kAgent));
    EXPECT_EQ(log.Lines(engine::LogLevel::Error),
              std::vector<std::string>{"navigation settings '" + (assets_.Path() / "settings" / "navigation.json").string() + "': " + c.error});
    EXPECT_TRUE(nav().HasMesh(world().Scenes().ActiveSceneId()));
  }
  // A box whose far side lies beyond a float's range has no grid; the other house still
  // gets its mesh.
  assets_.Write("settings/navigation.json", "{}");
  engine::LogCapture log(engine::LogCapture::kEveryWorld);
  ASSERT_TRUE(Load(kFloor + "," + kAgent + R"(, {"name": "Far", "position": [3e38, 0, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [2e38, 0.2, 20]}}, {"type": "NavWalkable"}]})"));
  EXPECT_EQ(log.Lines(engine::LogLevel::Error),
            std::vector<std::string>{"Navigation mesh for scene 'Level': a walkable or obstacle box lies or reaches beyond the range of a float"});
  EXPECT_TRUE(nav().HasMesh(world().Scenes().ActiveSceneId()));
  EXPECT_TRUE(agent().SetDestination(kGoal));
}

TEST_F(Navigation, UnloadingTheSceneDropsItsMesh) {
  ASSERT_TRUE(Load(kFloor + "," + kAgent));
  const int scene = world().Scenes().ActiveSceneId();
  ASSERT_TRUE(nav().HasMesh(scene));
  assets_.Write("scenes/empty.json", R"({"objects": []})");
  world().Scenes().SetBuildList({{"Level", "level.json"}, {"Empty", "empty.json"}});
  ASSERT_TRUE(world().Scenes().LoadSceneNow(1));
  EXPECT_FALSE(nav().HasMesh(scene));
  EXPECT_FALSE(nav().SamplePosition({0, 0, 0}, 1.0f));
}

// A reloaded scene may share the mesh of identical geometry built before; other geometry
// always gets its own.
TEST_F(Navigation, EachLoadedSceneNavigatesItsOwnGeometry) {
  ASSERT_TRUE(Load(kFloor + "," + kWall + "," + kAgent));
  assets_.Write("scenes/open.json", R"({"objects": [)" + kFloor + "," + kAgent + "]}");
  world().Scenes().SetBuildList({{"Walled", "level.json"}, {"Open", "open.json"}});
  const float around = 2.0f * std::hypot(5.0f, 6.5f);
  for (int scene : {0, 0, 1, 0, 1, 1}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(world().Scenes().LoadSceneNow(scene));
    ASSERT_TRUE(nav().HasMesh(world().Scenes().ActiveSceneId()));
    ASSERT_TRUE(agent().SetDestination(kGoal));
    EXPECT_NEAR(agent().remainingDistance(), scene == 0 ? around : 10.0f, scene == 0 ? 0.3f : 1e-3f);
  }
}

}  // namespace
