/*
 * Loads, replaces and unloads scenes written as JSON into a temporary folder, and checks what the
 * world holds after each step. Asynchronous loads are followed through their operation object,
 * whose progress, activation permission and completion callback are read between steps of
 * simulated time. Components registered here write to static or global records when they wake, are
 * disabled or are destroyed, which makes the order of a scene change visible. These records
 * outlive a world, so tests reset them before relying on them. Broken files are checked by their
 * exact error line and by the world staying empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

// Shared by all Markers, in the order in which their callbacks run. The fixture clears it for each
// test.
std::vector<std::string> gEvents;

class Marker : public engine::Component {
 public:
  std::string label;
  float speed = 1.5f;
  int count = 0;
  std::vector<engine::Ref<engine::Transform>> points;
  // The label comes from the scene file, so an entry such as "menu.Awake" also proves that fields
  // are filled in before Awake runs.
  void Awake() override { gEvents.push_back(label + ".Awake"); }
  void OnDestroy() override { gEvents.push_back(label + ".OnDestroy"); }
};

ENGINE_REGISTER_COMPONENT(Marker, "SceneMarker") { ENGINE_FIELDS(label, speed, count, points); }

// A scene folder with a build list of three scenes and one kept object.
class Scenes : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the world is given the folder's path while the
  // folder has no scene files yet. The files only need to be there by the first load.
  Scenes() {
    assets.Write("scenes/build.json", R"({"scenes": [{"name": "Boot", "file": "boot.json"},
      {"name": "Menu", "file": "menu.json"}, {"name": "Gameplay", "file": "gameplay.json"}]})");
    assets.Write("scenes/boot.json", R"({"objects": [
      {"name": "Service", "components": [{"type": "SceneMarker", "fields": {"label": "service"}}]},
      {"name": "BootOnly", "components": [{"type": "SceneMarker", "fields": {"label": "boot"}}]}]})");
    assets.Write("scenes/menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "SceneMarker", "fields": {"label": "menu"}}]}]})");
    // The included Room becomes a child of Level, so the references name it by its place in the
    // whole scene, "Level/Room", and not by its place in its own file.
    assets.Write("scenes/gameplay.json", R"({"objects": [
      {"name": "Level", "children": [{"include": "parts/room.json"}]},
      {"name": "Game", "components": [{"type": "SceneMarker", "fields": {"label": "game", "points": ["Level/Room", "Level/Room/Door"]}}]}]})");
    assets.Write("scenes/parts/room.json", R"({"objects": [{"name": "Room", "position": [1, 2, 3], "children": [{"name": "Door"}]}]})");
    gEvents.clear();
  }
  // Must stay declared before the world, which takes its path. Destruction runs in reverse, so the
  // world goes before its folder.
  testing_support::TempDir assets;
  testing_support::TestWorld w{assets.Path()};
};

TEST_F(Scenes, HeldActivationReportsNinetyPercentUntilAllowed) {
  ASSERT_TRUE(w->Scenes().LoadSceneNow(0));
  auto op = w->Scenes().LoadSceneAsync(1);
  op->SetAllowSceneActivation(false);
  // Short enough to catch the load on its way, with progress above 0 but not yet at the 0.9 where
  // a held load stops.
  w.StepSeconds(0.05);
  EXPECT_GT(op->Progress(), 0.0f);
  EXPECT_LT(op->Progress(), 0.9f);
  w.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  // While activation is held, the old scene stays the active one, however long the load has been
  // ready.
  EXPECT_EQ(w->Scenes().ActiveSceneIndex(), 0);
  bool completed = false;
  op->OnCompleted([&] { completed = true; });
  op->SetAllowSceneActivation(true);
  w.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(w->Scenes().ActiveSceneIndex(), 1);
  EXPECT_TRUE(w->Scenes().IsLoaded(1));
  EXPECT_FALSE(w->Scenes().IsLoaded(0));
}

TEST_F(Scenes, ActivationReplacesTheSceneAndKeepsObjectsMarkedToSurvive) {
  ASSERT_TRUE(w->Scenes().LoadSceneNow(0));
  w->DontDestroyOnLoad(*w->Find("Service"));
  // Drops the Awake entries of the first load, so the list below holds the change of scene alone.
  gEvents.clear();
  // The change takes place in the step that follows.
  w->Scenes().LoadScene("Menu");
  w.Step();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"boot.OnDestroy", "menu.Awake"})) << "old scene goes before the new one wakes";
  EXPECT_NE(w->Find("Service"), nullptr);
  EXPECT_EQ(w->Find("BootOnly"), nullptr);
  EXPECT_EQ(w->Scenes().ActiveSceneIndex(), 1);
}

TEST_F(Scenes, ANewerLoadSupersedesOneStillHeld) {
  auto first = w->Scenes().LoadSceneAsync(1);
  first->SetAllowSceneActivation(false);
  w.StepSeconds(0.5);
  auto second = w->Scenes().LoadSceneAsync(2);
  second->SetAllowSceneActivation(false);
  EXPECT_TRUE(first->IsSuperseded());
  second->SetAllowSceneActivation(true);
  // Permission that comes after a load was superseded must not revive it, even though it had 0.5
  // seconds to get ready.
  first->SetAllowSceneActivation(true);
  w.StepSeconds(0.5);
  EXPECT_TRUE(second->IsDone());
  EXPECT_FALSE(first->IsDone());
  EXPECT_EQ(w->Scenes().ActiveSceneIndex(), 2);
  EXPECT_EQ(w->Find("Menu"), nullptr) << "the superseded scene never activates";
  // More time passes, in case the first load should still activate late.
  w.StepSeconds(1.0);
  EXPECT_EQ(w->Scenes().ActiveSceneIndex(), 2);
}

TEST_F(Scenes, PinnedProgressHoldsALoad) {
  // Activation is not held here, so the pin alone keeps the load from finishing.
  w->Scenes().PinProgress(0.45f);
  auto op = w->Scenes().LoadSceneAsync(1);
  w.StepSeconds(2.0);
  EXPECT_FLOAT_EQ(op->Progress(), 0.45f);
  EXPECT_FALSE(op->IsDone());
  w->Scenes().PinProgress(std::nullopt);
  // One step is enough once the pin is gone, because the 2 seconds before it already covered the
  // loading time.
  w.Step();
  EXPECT_TRUE(op->IsDone());
}

TEST_F(Scenes, UnloadCompletesAndIncludesResolveReferences) {
  ASSERT_TRUE(w->Scenes().LoadSceneNow(2));
  auto* game = w->Find("Game")->GetComponent<Marker>();
  ASSERT_EQ(game->points.size(), 2u);
  EXPECT_EQ(game->points[1]->GetGameObject().Path(), "Level/Room/Door");
  // points[0] is Level/Room, whose position [1, 2, 3] comes from the included file, hence a y of
  // 2.
  EXPECT_FLOAT_EQ(game->points[0]->GetPosition().y, 2.0f);
  bool unloaded = false;
  auto op = w->Scenes().UnloadSceneAsync(2);
  ASSERT_NE(op, nullptr);
  op->OnCompleted([&] { unloaded = true; });
  w.Step();
  EXPECT_TRUE(unloaded);
  EXPECT_FALSE(w->Scenes().IsLoaded(2));
  EXPECT_EQ(w->Find("Game"), nullptr);
  // The scene is no longer loaded, so there is nothing to unload and no operation is returned.
  EXPECT_EQ(w->Scenes().UnloadSceneAsync(2), nullptr);
}

// One broken scene file and the error it must give. A case sets either message or jsonError; when
// message is null, jsonError must not be, as the test searches the line for it.
struct BadFile {
  const char* name;
  std::string content;
  const char* message;  // the whole error line; nullptr: a JSON error
  const char* jsonError = nullptr;  // part of the JSON error
};

// `depth` objects, each the only child of the one before; the last one's children are
// `inner`.
std::string NestedChildren(int depth, const std::string& inner = "") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name": "A", "children": [)";
  text += inner;
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

TEST_F(Scenes, BadFilesFailWithTheFileAndThePlace) {
  // Ten files, each including the next ten times: a few kilobytes that expand to ten
  // billion objects.
  for (int i = 0; i < 10; ++i) {
    std::string list;
    // Files 0 to 8 hold ten includes of the next file, and file 9 holds ten leaves. So fan9
    // expands to 10 objects, fan8 to 100 and fan7 to 1000.
    for (int k = 0; k < 10; ++k) list += std::string(k ? ", " : "") + (i < 9 ? R"({"include": "fan)" + std::to_string(i + 1) + R"(.json"})" : R"({"name": "Leaf"})");
    assets.Write("scenes/fan" + std::to_string(i) + ".json", R"({"objects": [)" + list + "]}");
  }
  // In the include case, 99 nested objects put Room at level 100 and its child Door at 101, one
  // too many, although the same file was accepted under B at a shallow level. In the fan-out case,
  // fan5 alone would expand to 100,000 leaves and 11,110 includes, which is over the limit.
  const BadFile cases[] = {
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
       "Scene file 'bad.json': object 'A': unknown component type 'NoSuchThing'"},
      {"unknown field", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "SceneMarker", "fields": {"sped": 2}}]}]}]})",
       "Scene file 'bad.json': object 'A/B', component SceneMarker: unknown field 'sped'"},
      {"wrong value", R"({"objects": [{"name": "A", "components": [{"type": "SceneMarker", "fields": {"speed": "fast"}}]}]})",
       "Scene file 'bad.json': object 'A', component SceneMarker, field 'speed': expected a number, got a text"},
      {"unknown path", R"({"objects": [{"name": "A", "components": [{"type": "SceneMarker", "fields": {"points": ["A", "A/Nope"]}}]}]})",
       "Scene file 'bad.json': object 'A', component SceneMarker, field 'points': no object 'A/Nope' in the scene"},
      {"not json", R"({"objects": [)", nullptr, "syntax error"},
      {"unknown member", R"({"objects": [{"name": "A", "colour": 1}]})", "Scene file 'bad.json': object 'A': unknown member 'colour'"},
      {"a number beyond a double", R"({"objects": [{"name": "A", "components": [{"type": "SceneMarker", "fields": {"speed": 1e400}}]}]})",
       nullptr, "number overflow parsing '1e400'"},
      {"a whole number beyond its field", R"({"objects": [{"name": "A", "components": [{"type": "SceneMarker", "fields": {"count": 1e20}}]}]})",
       "Scene file 'bad.json': object 'A', component SceneMarker, field 'count': expected a whole number from -2147483648 to 2147483647, got 1e+20"},
      {"a layer beyond 32 bits", R"({"objects": [{"name": "A", "layer": 4294967297}]})", "Scene file 'bad.json': object 'A': 'layer': 4294967297 is not a layer"},
      {"a position beyond a float", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
       "Scene file 'bad.json': object 'A': 'position': expected a number within the range of a float, got 1e+39"},
      {"a rotation of length 0", R"({"objects": [{"name": "A", "rotation": [0, 0, 0, 0]}]})",
       "Scene file 'bad.json': object 'A': 'rotation': a quaternion [x, y, z, w] needs a finite length above 0, got [0,0,0,0]"},
      {"20,000 nested children", R"({"objects": [)" + NestedChildren(20000) + "]}", nullptr, "nest deeper than 256"},
      {"objects one level too deep", R"({"objects": [)" + NestedChildren(engine::SceneLoader::kMaxObjectDepth + 1) + "]}",
       "Scene file 'bad.json': objects nest deeper than 100 (through children and includes)"},
      {"objects too deep through an include", R"({"objects": [{"name": "B", "children": [{"include": "parts/room.json"}]}, )" +
                                                    NestedChildren(engine::SceneLoader::kMaxObjectDepth - 1, R"({"include": "parts/room.json"})") + "]}",
       "Scene file 'bad.json': objects nest deeper than 100 (through children and includes)"},
      {"a fan-out of includes", R"({"objects": [{"include": "fan0.json"}]})",
       "Scene file 'fan5.json': the scene expands to more than 100000 objects, components and includes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file. It lies outside the scenes folder, yet its includes
    // still name files inside that folder.
    const auto file = assets.Write("bad.json", c.content);
    // A new capture for each case, so that one error line means one from this load.
    engine::LogCapture log;
    EXPECT_FALSE(w->Scenes().LoadSceneFileNow(file));
    // Has to be an ASSERT, because the next line reads the first entry.
    ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
    const std::string line = log.Lines(engine::LogLevel::Error)[0];
    if (c.message) {
      EXPECT_EQ(line, c.message);
    } else {
      // The rest of the line is the parser's own wording, so just a telling part of it is
      // compared.
      EXPECT_TRUE(line.starts_with("Scene file 'bad.json': not valid JSON (")) << line;
      EXPECT_NE(line.find(c.jsonError), std::string::npos) << line;
    }
    EXPECT_EQ(w->ObjectCount(), 0u) << "nothing of a bad file stays";
  }
  // At the limits a scene loads.
  EXPECT_TRUE(w->Scenes().LoadSceneFileNow(assets.Write("deep.json", R"({"objects": [)" + NestedChildren(engine::SceneLoader::kMaxObjectDepth) + "]}")));
  // One object for each level, so the limit itself is still allowed.
  EXPECT_EQ(w->ObjectCount(), static_cast<std::size_t>(engine::SceneLoader::kMaxObjectDepth));
  EXPECT_TRUE(w->Scenes().LoadSceneFileNow(assets.Path() / "scenes" / "fan7.json"));
  // Ten times ten times ten leaves. The include entries add no objects of their own, and the 100
  // objects of the scene before are gone.
  EXPECT_EQ(w->ObjectCount(), 1000u);
}

}  // namespace

namespace {

// Takes the shared reference only when it is empty. If the reference still held the replaced
// scene's component when the new one wakes, the second Awake would do nothing and registrations
// would stay at 1.
class Singleton : public engine::Component {
 public:
  static engine::Ref<Singleton> instance;
  static int registrations;
  void Awake() override {
    if (!instance) {
      instance = AsRef<Singleton>();
      ++registrations;
    }
  }
};
engine::Ref<Singleton> Singleton::instance;
int Singleton::registrations = 0;
ENGINE_REGISTER_COMPONENT(Singleton, "SceneSingleton") {}

TEST(SceneReload, ReferencesToTheReplacedSceneAreEmptyWhenTheNewOneWakes) {
  testing_support::TempDir assets;
  assets.Write("scenes/build.json", R"({"scenes": [{"name": "Level", "file": "level.json"}]})");
  assets.Write("scenes/level.json", R"({"objects": [{"name": "Registry", "components": [{"type": "SceneSingleton"}]}]})");
  testing_support::TestWorld w{assets.Path()};
  Singleton::registrations = 0;
  ASSERT_TRUE(w->Scenes().LoadSceneNow(0));
  w->Scenes().LoadScene(0);  // the same scene again, as a replay does
  w.Step();
  // One registration for the first load and one for the reload.
  EXPECT_EQ(Singleton::registrations, 2);
  ASSERT_TRUE(Singleton::instance);
  // The reference must lead to the component of the new scene, not merely be non-empty.
  EXPECT_EQ(Singleton::instance.Get(), w->Find("Registry")->GetComponent<Singleton>());
}

}  // namespace

namespace {

// Records, when disabled, whether the object it names is already on its way out.
class TeardownProbe : public engine::Component {
 public:
  static std::vector<bool> seen;
  engine::Ref<engine::GameObject> other;
  // An empty reference records false, so true means that the other object could still be reached
  // and was already marked for destruction.
  void OnDisable() override { seen.push_back(other && other->IsDestroyPending()); }
};
std::vector<bool> TeardownProbe::seen;
ENGINE_REGISTER_COMPONENT(TeardownProbe, "SceneTeardownProbe") { ENGINE_FIELDS(other); }

TEST(SceneReload, EveryDisableOfAReplacedSceneSeesTheWholeSceneGoing) {
  testing_support::TempDir assets;
  assets.Write("scenes/build.json", R"({"scenes": [{"name": "Level", "file": "level.json"}]})");
  assets.Write("scenes/level.json", R"({"objects": [
    {"name": "Early", "components": [{"type": "SceneTeardownProbe", "fields": {"other": "Late"}}]},
    {"name": "Late", "components": [{"type": "SceneTeardownProbe", "fields": {"other": "Early"}}]}]})");
  testing_support::TestWorld w{assets.Path()};
  ASSERT_TRUE(w->Scenes().LoadSceneNow(0));
  // Static, so it is emptied to leave just the disables caused by the reload.
  TeardownProbe::seen.clear();
  w->Scenes().LoadScene(0);
  w.Step();
  // The two objects name each other, so whichever is disabled first must find the other already
  // marked. Marking and disabling them one after the other would give a false for the first.
  EXPECT_EQ(TeardownProbe::seen, (std::vector<bool>{true, true}));
}

}  // namespace
