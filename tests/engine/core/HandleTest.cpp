// The hazards of live references, one case each: whatever a case does, a reference either
// reaches its live target or reads as empty; it never reaches freed memory (the sanitizer
// run of these tests checks that part).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/Event.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

using engine::Ref;
using testing_support::TempDir;
using testing_support::TestWorld;

class Probe : public engine::Component {
 public:
  std::string label = "probe";
  // The probe that woke last, kept like the game keeps its singletons.
  static Ref<Probe> latest;
  void Awake() override { latest = AsRef<Probe>(); }
};
Ref<Probe> Probe::latest;
ENGINE_REGISTER_COMPONENT(Probe, "HandleProbe") {
  ENGINE_FIELDS(label);
}

// Asks for the next scene in its first update, in the middle of the frame.
class SceneSwitcher : public engine::Component {
 public:
  void Update() override {
    if (!asked) GetWorld().Scenes().LoadScene(1);
    asked = true;
  }
  bool asked = false;
};
ENGINE_REGISTER_COMPONENT(SceneSwitcher, "HandleSceneSwitcher") {}

// Notes, when it wakes, whether the probe of the scene before is already gone.
class Successor : public engine::Component {
 public:
  static std::vector<bool> sawOldProbe;
  void Awake() override { sawOldProbe.push_back(static_cast<bool>(Probe::latest)); }
};
std::vector<bool> Successor::sawOldProbe;
ENGINE_REGISTER_COMPONENT(Successor, "HandleSuccessor") {}

// Every way a reference looks at its target, none of which may touch freed memory.
void ExpectEmpty(const Ref<Probe>& ref) {
  EXPECT_FALSE(ref);
  EXPECT_FALSE(ref.IsAlive());
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_EQ(ref, Ref<Probe>());
  EXPECT_THROW((void)ref->label, engine::EngineError);
}

Probe& NewProbe(engine::World& world, const std::string& name) { return world.CreateObject(name).AddComponent<Probe>(); }

struct Hazard {
  const char* name;
  std::function<void()> run;
};

const Hazard kHazards[] = {
    {"a reference held across Destroy and Step",
     [] {
       TestWorld w;
       Probe& probe = NewProbe(*w, "Target");
       const Ref<Probe> component = probe.AsRef<Probe>();
       const Ref<engine::GameObject> object = probe.GetGameObject().AsRef();
       const Ref<engine::Transform> transform = probe.GetTransform().AsRef();
       w->Destroy(probe.GetGameObject());
       EXPECT_TRUE(component) << "still there until the end of the frame";
       EXPECT_EQ(component->GetGameObject().GetName(), "Target");
       w.Step();
       ExpectEmpty(component);
       EXPECT_FALSE(object);
       EXPECT_FALSE(transform);
       EXPECT_THROW((void)object->GetName(), engine::EngineError);
     }},
    {"a reference to a component of a destroyed object, and to a component destroyed alone",
     [] {
       TestWorld w;
       Probe& onObject = NewProbe(*w, "Object");
       Probe& alone = onObject.GetGameObject().AddComponent<Probe>();
       const Ref<Probe> first = onObject.AsRef<Probe>();
       const Ref<Probe> second = alone.AsRef<Probe>();
       w->Destroy(alone);
       w.Step();
       ExpectEmpty(second);
       ASSERT_TRUE(first);
       EXPECT_EQ(first->GetGameObject().Components().size(), 1u);
       w->Destroy(first->GetGameObject());
       w.Step();
       ExpectEmpty(first);
     }},
    {"a slot reused after destroy",
     [] {
       TestWorld w;
       const Ref<Probe> old = NewProbe(*w, "Old").AsRef<Probe>();
       const Ref<engine::GameObject> oldObject = old->GetGameObject().AsRef();
       w->Destroy(old->GetGameObject());
       w.Step();
       // The next object and component take the freed slots, with a new generation.
       const Ref<Probe> fresh = NewProbe(*w, "New").AsRef<Probe>();
       ExpectEmpty(old);
       EXPECT_FALSE(oldObject);
       ASSERT_TRUE(fresh);
       EXPECT_NE(old, fresh);
       EXPECT_EQ(fresh->GetGameObject().GetName(), "New");
     }},
    {"two worlds destroyed in either order",
     [] {
       for (const bool firstGoesFirst : {true, false}) {
         auto first = std::make_unique<TestWorld>();
         auto second = std::make_unique<TestWorld>();
         const Ref<Probe> inFirst = NewProbe(**first, "A").AsRef<Probe>();
         const Ref<Probe> inSecond = NewProbe(**second, "B").AsRef<Probe>();
         EXPECT_EQ(engine::World::CurrentOrNull(), second->world.get()) << "the latest guard";
         (firstGoesFirst ? first : second).reset();
         const Ref<Probe>& gone = firstGoesFirst ? inFirst : inSecond;
         const Ref<Probe>& kept = firstGoesFirst ? inSecond : inFirst;
         ExpectEmpty(gone);
         ASSERT_TRUE(kept);
         TestWorld& left = firstGoesFirst ? *second : *first;
         EXPECT_EQ(engine::World::CurrentOrNull(), left.world.get());
         EXPECT_EQ(&engine::World::Current(), left.world.get());
         (firstGoesFirst ? second : first).reset();
         ExpectEmpty(kept);
         EXPECT_EQ(engine::World::CurrentOrNull(), nullptr);
         EXPECT_THROW(engine::World::Current(), engine::EngineError);
       }
     }},
    {"a static-lifetime reference outliving its world, and a later world at the same address",
     [] {
       TempDir data;
       engine::WorldOptions options;
       options.dataDir = data.Path();
       std::optional<engine::World> storage;
       storage.emplace(options);
       NewProbe(*storage, "Singleton");
       const Ref<Probe> kept = Probe::latest;
       ASSERT_TRUE(Probe::latest);
       const engine::World* address = &*storage;
       storage.reset();
       ExpectEmpty(Probe::latest);
       // The same memory, the same slots: the old references still read as empty.
       storage.emplace(options);
       ASSERT_EQ(&*storage, address);
       const Ref<Probe> replacement = NewProbe(*storage, "Singleton").AsRef<Probe>();
       ExpectEmpty(kept);
       EXPECT_NE(kept, replacement);
       EXPECT_EQ(Probe::latest, replacement);
       storage.reset();
       // Probe::latest stays set for the end of the process: it must read as empty there too.
     }},
    {"a scene change in the middle of a frame",
     [] {
       TempDir assets;
       assets.Write("scenes/build.json", R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "B", "file": "b.json"}]})");
       assets.Write("scenes/a.json", R"({"objects": [{"name": "Old", "components": [
         {"type": "HandleProbe"}, {"type": "HandleSceneSwitcher"}]}]})");
       assets.Write("scenes/b.json", R"({"objects": [{"name": "New", "components": [{"type": "HandleSuccessor"}]}]})");
       TestWorld w{assets.Path()};
       ASSERT_TRUE(w->Scenes().LoadSceneNow(0));
       const Ref<Probe> old = Probe::latest;
       const Ref<engine::GameObject> oldObject = w->Find("Old")->AsRef();
       ASSERT_TRUE(old);
       Successor::sawOldProbe.clear();
       w.Step();
       EXPECT_EQ(Successor::sawOldProbe, std::vector<bool>{false}) << "the old scene is released before the new one wakes";
       ExpectEmpty(old);
       EXPECT_FALSE(oldObject);
       EXPECT_NE(w->Find("New"), nullptr);
     }},
    {"a listener whose owner died",
     [] {
       TestWorld w;
       engine::Event<int> event;
       std::vector<std::string> heard;
       Probe& owner = NewProbe(*w, "Listener");
       event.AddListener(owner, [&heard, &owner](int v) { heard.push_back(owner.label + " " + std::to_string(v)); });
       event.AddListener([&heard](int v) { heard.push_back("free " + std::to_string(v)); });
       event.Invoke(1);
       w->Destroy(owner.GetGameObject());
       w.Step();
       event.Invoke(2);
       EXPECT_EQ(heard, (std::vector<std::string>{"probe 1", "free 1", "free 2"}));
       EXPECT_EQ(event.ListenerCount(), 1u);
       // A one-shot callback bound to a component that is gone does nothing either.
       Probe& other = NewProbe(*w, "Callback");
       auto callback = engine::WhileAlive(other, [&heard, &other] { heard.push_back(other.label); });
       w->Destroy(other);
       w.Step();
       callback();
       EXPECT_EQ(heard.size(), 3u);
       // A connection ends its listener, and may outlive the event.
       engine::Connection connection;
       {
         engine::Event<> shortLived;
         connection = shortLived.Connect([&heard] { heard.push_back("connected"); });
         shortLived.Invoke();
         connection.Disconnect();
         shortLived.Invoke();
         connection = shortLived.Connect([] {});
       }
       EXPECT_FALSE(connection.IsConnected());
       connection.Disconnect();
       EXPECT_EQ(heard.back(), "connected");
       EXPECT_EQ(heard.size(), 4u);
     }},
};

TEST(Handles, NoReferenceReachesFreedMemory) {
  for (const Hazard& hazard : kHazards) {
    SCOPED_TRACE(hazard.name);
    hazard.run();
  }
}

TEST(CurrentWorld, IsAnErrorWithoutAGuardAndFollowsTheGuardsAndTheSteppedWorld) {
  EXPECT_EQ(engine::World::CurrentOrNull(), nullptr);
  EXPECT_THROW(engine::World::Current(), engine::EngineError);
  TempDir data;
  engine::WorldOptions options;
  options.dataDir = data.Path();
  engine::World a(options);
  engine::World b(options);
  EXPECT_EQ(engine::World::CurrentOrNull(), nullptr) << "making a world does not make it current";
  {
    engine::CurrentWorld outer(a);
    EXPECT_EQ(&engine::World::Current(), &a);
    // The stepped world is current during its frame.
    struct Recorder : engine::Component {
      engine::World* seen = nullptr;
      void Update() override { seen = &engine::World::Current(); }
    };
    auto& recorder = b.CreateObject("Recorder").AddComponent<Recorder>();
    b.Step();
    b.Step();
    EXPECT_EQ(recorder.seen, &b);
    EXPECT_EQ(&engine::World::Current(), &a);
    // Guards that go out of order leave the latest live one current.
    auto inner = std::make_unique<engine::CurrentWorld>(b);
    auto innermost = std::make_unique<engine::CurrentWorld>(a);
    inner.reset();
    EXPECT_EQ(&engine::World::Current(), &a);
    innermost.reset();
    EXPECT_EQ(&engine::World::Current(), &a);
    // A guard that outlives its world leaves no current world, never a dangling one.
    auto doomed = std::make_unique<engine::World>(options);
    engine::CurrentWorld onDoomed(*doomed);
    doomed.reset();
    EXPECT_EQ(engine::World::CurrentOrNull(), nullptr);
    EXPECT_THROW(engine::World::Current(), engine::EngineError);
  }
  EXPECT_EQ(engine::World::CurrentOrNull(), nullptr);
}

}  // namespace
