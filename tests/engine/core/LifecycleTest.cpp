/*
 * Checks in which order, and in which frame, the engine calls a component's lifecycle hooks, by
 * comparing a recorded list of calls with the expected one. Recorder components append to the
 * global gCalls, and Take hands the list over and empties it. Many tests build objects, step once
 * and discard the startup calls with Take, then plant an action in onUpdate and step again, so
 * that the second list holds just the frame of interest. The last test needs no world and reads
 * the registered description of Recorder instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

// Global, so that recorders created by a scene file or by cloning report here without being wired
// up. A test may add its own markers between the calls.
std::vector<std::string> gCalls;

// Records every lifecycle call as "<object>.<hook>"; optional actions run inside Update.
class Recorder : public engine::Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    // The action is moved out and the member cleared before the call, so it runs once, even if it
    // throws. The explicit nullptr is needed because a moved-from std::function is not guaranteed
    // to be empty.
    if (onUpdate) {
      auto action = std::move(onUpdate);
      onUpdate = nullptr;
      action(*this);
    }
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  // Not among the registered fields below, unlike the three members that follow.
  std::function<void(Recorder&)> onUpdate;
  engine::Ref<engine::GameObject> other;
  engine::Ref<Recorder> buddy;
  // The registry test expects this initializer as the field's default.
  int value = 7;

 private:
  // Entries are told apart by object name alone, so a clone that keeps its original's name logs
  // under the same one.
  void Note(const char* hook) { gCalls.push_back(GetGameObject().GetName() + "." + hook); }
};

// Scene files, logged errors and reference kinds use this registered name, not the class name.
ENGINE_REGISTER_COMPONENT(Recorder, "LifecycleRecorder") { ENGINE_FIELDS(other, buddy, value); }

std::vector<std::string> Take() { return std::exchange(gCalls, {}); }

class Lifecycle : public ::testing::Test {
 protected:
  // gCalls outlives each test's world, so leftovers of an earlier test must go first.
  void SetUp() override { gCalls.clear(); }
  testing_support::TestWorld w;
};

TEST_F(Lifecycle, FreshSceneWakesAndEnablesEverythingBeforeAnyStart) {
  const auto file = w.data.Write("scene.json", R"({"objects": [
    {"name": "A", "components": [{"type": "LifecycleRecorder"}],
     "children": [{"name": "B", "components": [{"type": "LifecycleRecorder"}]}]},
    {"name": "C", "components": [{"type": "LifecycleRecorder", "enabled": false}]}
  ]})");
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(file));
  // Each object is woken and enabled before the next, parent before child. C's component is
  // disabled but its object is active, so it wakes without OnEnable.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake"}));
  w.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstActivatedInsideTheCall) {
  auto& parent = w->CreateObject("P");
  // Must come before the recorder is added: Q is then inactive through its parent from the start,
  // and nothing wakes.
  parent.SetActive(false);
  auto& child = w->CreateObject("Q", &parent.GetTransform());
  child.AddComponent<Recorder>();
  w.Step();
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Q.Awake", "Q.OnEnable"}));
  parent.SetActive(false);
  parent.SetActive(true);
  // A second activation enables again but does not wake again.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Q.OnDisable", "Q.OnEnable"}));
  w.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Q.Start", "Q.Update", "Q.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentEnabledDuringUpdatesStartsBeforeLateUpdate) {
  auto& a = w->CreateObject("A");
  auto& b = w->CreateObject("B");
  // B gets its recorder before A does, although object A is older; the late updates expected below
  // follow the recorders' order.
  auto& rb = b.AddComponent<Recorder>();
  // Disabled before the first step, so B has not started yet when A enables it in the second.
  rb.SetEnabled(false);
  auto& ra = a.AddComponent<Recorder>();
  w.Step();
  Take();
  ra.onUpdate = [&rb](Recorder&) { rb.SetEnabled(true); };
  w.Step();
  // B was created first, so its late update comes first.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Update", "B.OnEnable", "B.Start", "B.LateUpdate", "A.LateUpdate"}));
}

TEST_F(Lifecycle, CloneMadeMidFrameWakesInsideTheCallWithReferencesRemapped) {
  auto& original = w->CreateObject("Template");
  auto& child = w->CreateObject("Child", &original.GetTransform());
  auto& outside = w->CreateObject("Outside");
  auto& r = original.AddComponent<Recorder>();
  auto& childRecorder = child.AddComponent<Recorder>();
  // Two references point inside the cloned tree, one to an object and one to a component; the
  // child's points outside it.
  r.other = child.AsRef();
  r.buddy = childRecorder.AsRef<Recorder>();
  r.value = 42;
  childRecorder.other = outside.AsRef();
  auto& driver = w->CreateObject("Driver").AddComponent<Recorder>();
  w.Step();
  Take();
  engine::GameObject* copy = nullptr;
  driver.onUpdate = [&](Recorder&) {
    copy = &w->Instantiate(original);
    // This marker comes after the copies' Awake and OnEnable only if Instantiate ran them before
    // returning.
    gCalls.push_back("after Instantiate");
  };
  w.Step();
  ASSERT_NE(copy, nullptr);
  const auto calls = Take();
  const std::vector<std::string> expectedPrefix{"Template.Update", "Child.Update", "Driver.Update", "Template.Awake",
                                                "Template.OnEnable", "Child.Awake", "Child.OnEnable", "after Instantiate"};
  ASSERT_GE(calls.size(), expectedPrefix.size());
  // Only the first eight calls are compared; what the copies do later in the frame is left open.
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<long>(expectedPrefix.size())), expectedPrefix);
  auto* cr = copy->GetComponent<Recorder>();
  ASSERT_NE(cr, nullptr);
  // 42 instead of the default 7 shows that the value was copied.
  EXPECT_EQ(cr->value, 42);
  auto* copiedChild = copy->GetTransform().GetChild(0);
  EXPECT_EQ(cr->other.Get(), &copiedChild->GetGameObject());
  EXPECT_EQ(cr->buddy.Get(), copiedChild->GetGameObject().GetComponent<Recorder>());
  EXPECT_EQ(copiedChild->GetGameObject().GetComponent<Recorder>()->other.Get(), &outside) << "references outside the tree stay";
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesReferences) {
  auto& a = w->CreateObject("A");
  auto& b = w->CreateObject("B");
  auto& child = w->CreateObject("BChild", &b.GetTransform());
  auto& ra = a.AddComponent<Recorder>();
  b.AddComponent<Recorder>();
  child.AddComponent<Recorder>();
  engine::Ref<engine::GameObject> refB = b.AsRef();
  engine::Ref<engine::GameObject> refChild = child.AsRef();
  w.Step();
  Take();
  bool aliveAfterCall = false;
  ra.onUpdate = [&](Recorder&) {
    // A updates before B, so B is already marked when its own Update is due.
    w->Destroy(b);
    aliveAfterCall = static_cast<bool>(refB);
  };
  w.Step();
  EXPECT_TRUE(aliveAfterCall);
  // Marked objects live to the end of the frame: they still take this frame's callbacks.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Update", "B.Update", "BChild.Update", "A.LateUpdate", "B.LateUpdate",
                                              "BChild.LateUpdate", "B.OnDisable", "BChild.OnDisable", "B.OnDestroy",
                                              "BChild.OnDestroy"}));
  EXPECT_FALSE(refB);
  EXPECT_FALSE(refChild);
  EXPECT_EQ(refB, nullptr);
  EXPECT_THROW(refB->GetName(), engine::EngineError);
  EXPECT_EQ(w->Find("B"), nullptr);
}

TEST_F(Lifecycle, ObjectThatDestroysItselfInUpdateFinishesTheFrameSafely) {
  auto& a = w->CreateObject("A");
  auto& ra = a.AddComponent<Recorder>();
  // The step below destroys the recorder, so afterwards only this reference may be asked about it,
  // not ra.
  auto weak = ra.AsRef<Recorder>();
  w.Step();
  Take();
  ra.onUpdate = [&](Recorder& self) {
    self.GetWorld().Destroy(self.GetGameObject());
    self.GetWorld().Destroy(self.GetGameObject());  // twice is harmless
  };
  w.Step();
  // Two Destroy calls still give one OnDisable and one OnDestroy.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_FALSE(weak);
}

TEST_F(Lifecycle, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  auto& a = w->CreateObject("A");
  auto& ra = a.AddComponent<Recorder>();
  w->CreateObject("B").AddComponent<Recorder>();
  w.Step();
  Take();
  engine::LogCapture log;
  ra.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  w.Step();
  // The exception costs A only the rest of that Update: its LateUpdate still runs.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error)[0], "Exception in LifecycleRecorder.Update on 'A': boom");
}

TEST(TypeRegistry, DescribesFieldsWithDefaultsAndFindsByName) {
  const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find("LifecycleRecorder");
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->FindField("value"), nullptr);
  EXPECT_EQ(info->FindField("value")->defaultValue, 7);
  EXPECT_EQ(info->FindField("value")->kind, "int");
  EXPECT_EQ(info->FindField("other")->kind, "ref:GameObject");
  // The part after "ref:" is the target's registered name.
  EXPECT_EQ(info->FindField("buddy")->kind, "ref:LifecycleRecorder");
}

}  // namespace
