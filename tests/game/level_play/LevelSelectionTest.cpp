/*
 * Loads small scenes from JSON text into a fresh test world and checks which level root is shown
 * for a given save file and test switch. Loading runs the whole selection, so a save has to be
 * written beforehand and the results can be read straight afterwards. Probes on the two level
 * roots count their wakes in a shared array, which tells a root that was shown from one that
 * stayed asleep. The remaining tests cover a duplicate registry, the switching of player objects
 * and the posing of several objects at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "game/level_play/ExtendedMethoded.h"
#include "game/level_play/LevelManager.h"
#include "game/level_play/ReferenceManager.h"
#include "support/TestWorld.h"

namespace {

// Indexed by level number. It is global because the scene loader creates the probes and wakes them
// before a test could reach them, and it outlives each world, so tests that read it reset it
// first.
int gWakes[2] = {0, 0};

// Stands in for a level's controller: counts how often its level root woke.
class LevelProbe : public engine::Component {
 public:
  int level = 0;
  void Awake() override { ++gWakes[level]; }
};
// The scene text must use this registered name, not the class name. The level field has to be
// filled from the scene before Awake, or both probes would count under index 0.
ENGINE_REGISTER_COMPONENT(LevelProbe, "LevelSelectionProbe") { ENGINE_FIELDS(level); }

// Both level roots start inactive, so a probe wakes when its root is switched on and not merely by
// loading. The registry pieces end in a comma because more objects follow them; without a second
// registry that piece is empty and the list stays valid.
std::string Scene(bool isTest, bool twoRegistries = false) {
  std::string registry = R"({"name": "GameManager", "components": [
      {"type": "ReferenceManager", "fields": {"levelManager": "GameManager", "playerObject": ["P0", "P1", "P2", "P3"]}},
      {"type": "LevelManager", "fields": {"currentLevelObject": ["Levels/Pilot", "Levels/Wexhollow"], "isTest": )" +
                         std::string(isTest ? "true" : "false") + "}}]},";
  // Has no level manager of its own but points at the first one's, so a second run shows up as a
  // repeated log line from the same manager.
  std::string second = twoRegistries ? R"({"name": "Second", "components": [
      {"type": "ReferenceManager", "fields": {"levelManager": "GameManager"}}]},)"
                                     : "";
  return R"({"objects": [{"name": "Services", "components": [{"type": "SaveAndLoadSystem"}]},)" + registry + second +
         R"({"name": "Levels", "children": [
           {"name": "Pilot", "active": false, "components": [{"type": "LevelSelectionProbe", "fields": {"level": 0}}]},
           {"name": "Wexhollow", "active": false, "components": [{"type": "LevelSelectionProbe", "fields": {"level": 1}}]}]},
         {"name": "P0"}, {"name": "P1"}, {"name": "P2"}, {"name": "P3"}]})";
}

// The level played and the level on record are separate expectations: the test switch plays level
// 1 while the saved 0 stays as it was.
struct SelectionCase {
  const char* name;
  const char* save;  // nullptr: no save file
  bool isTest;
  Level expected;
  int savedAfter;
  bool warning;
};

TEST(LevelSelection, ShowsExactlyTheChosenRoot) {
  const SelectionCase cases[] = {
      {"first start", nullptr, false, Level::Pilot, 0, false},
      {"saved level 1", R"({"currentLevel": 1})", false, Level::Wexhollow, 1, false},
      {"test switch", R"({"currentLevel": 0})", true, Level::Wexhollow, 0, false},
      // A saved level that names no root plays level 0 and the record follows it.
      {"negative level", R"({"currentLevel": -1})", false, Level::Pilot, 0, true},
      {"edited save file", R"({"currentLevel": 999})", false, Level::Pilot, 0, true},
      {"largest int", R"({"currentLevel": 2147483647})", false, Level::Pilot, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gWakes[0] = gWakes[1] = 0;
    testing_support::TestWorld w;
    // Must come before the scene loads, since the level is chosen during loading.
    if (c.save) w.data.Write(SaveAndLoadSystem::kFileName, c.save);
    engine::LogCapture log;
    ASSERT_TRUE(w->Scenes().LoadSceneFileNow(w.data.Write("scene.json", Scene(c.isTest))));
    EXPECT_EQ(ReferenceManager::CurrentLevel, c.expected);
    const int shown = static_cast<int>(c.expected);
    EXPECT_EQ(gWakes[shown], 1);
    // With two roots, 1 - shown is the other index: 0 gives 1 and 1 gives 0.
    EXPECT_EQ(gWakes[1 - shown], 0) << "the other level's controller stays asleep";
    EXPECT_TRUE(w->Find("Levels/" + std::string(shown ? "Wexhollow" : "Pilot"))->ActiveSelf());
    // Passes if the other root is not found or is found inactive; the null check comes first so
    // that a missing root is not dereferenced.
    EXPECT_FALSE(w->Find("Levels/" + std::string(shown ? "Pilot" : "Wexhollow")) != nullptr &&
                 w->Find("Levels/" + std::string(shown ? "Pilot" : "Wexhollow"))->ActiveSelf());
    EXPECT_EQ(ReferenceManager::Instance->GameData().currentLevel, c.savedAfter);
    EXPECT_EQ(log.Count(c.isTest ? "True" : "False"), 1);
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), c.warning ? 1u : 0u);
  }
}

TEST(LevelSelection, ASecondRegistryDestroysItselfButStillRunsItsLevelManager) {
  gWakes[0] = gWakes[1] = 0;
  testing_support::TestWorld w;
  engine::LogCapture log;
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(w.data.Write("scene.json", Scene(false, true))));
  EXPECT_EQ(ReferenceManager::Instance.Get(), w->Find("GameManager")->GetComponent<ReferenceManager>());
  EXPECT_EQ(log.Count("False"), 2) << "the level manager ran twice";
  EXPECT_EQ(gWakes[0], 1) << "hiding and showing again wakes the level once";
  EXPECT_TRUE(w->Find("Levels/Pilot")->ActiveSelf());
  // The duplicate's destruction takes effect during this frame, so its absence is checked
  // afterwards, along with the first registry still being the instance.
  w.Step();
  EXPECT_EQ(w->Find("Second"), nullptr);
  EXPECT_TRUE(ReferenceManager::Instance);
}

TEST(LevelSelection, PlayerStateSwitchesOnlyEntriesOneAndTwo) {
  testing_support::TestWorld w;
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(w.data.Write("scene.json", Scene(false))));
  ReferenceManager::Instance->playerState(false);
  const bool expected[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w->Find("P" + std::to_string(i))->ActiveSelf(), expected[i]) << i;
  ReferenceManager::Instance->playerState(true);
  EXPECT_TRUE(w->Find("P1")->ActiveSelf());
  EXPECT_TRUE(w->Find("P2")->ActiveSelf());
}

// B hangs under a parent that is moved and turned, so the pose must be applied in world space; set
// as a local pose, it would be shifted by the parent's five units and turned by its 45 degrees.
TEST(ExtendedMethoded, GivesEveryObjectTheSamePose) {
  testing_support::TestWorld w;
  auto& parent = w->CreateObject("Parent");
  parent.GetTransform().SetPosition({5, 0, 0});
  parent.GetTransform().SetEulerAngles({0, 45, 0});
  std::vector<engine::Ref<engine::GameObject>> objects{w->CreateObject("A").AsRef(), w->CreateObject("B", &parent.GetTransform()).AsRef(),
                                                       w->CreateObject("C").AsRef()};
  const glm::vec3 position(1, 2, 3);
  const glm::quat rotation = engine::EulerToQuat({0, 90, 0});
  ExtendedMethoded::SetPositionAndRotationAll(objects, position, rotation);
  for (const auto& o : objects) {
    EXPECT_TRUE(engine::NearlyEqual(o->GetTransform().GetPosition(), position));
    EXPECT_TRUE(engine::SameRotation(o->GetTransform().GetRotation(), rotation));
  }
  // An empty list must be accepted and do nothing.
  ExtendedMethoded::SetPositionAndRotationAll({}, position, rotation);
}

}  // namespace
