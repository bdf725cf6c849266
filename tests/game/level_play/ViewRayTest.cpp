/*
 * Checks how the view ray chooses its target and how the pick button uses it. A step casts the
 * ray: the icon follows what is hit now, while currentInteractable keeps the last interactable hit
 * until another one replaces it. Tests place probes around the origin, turn the ray with Look and
 * then step, since neither a new object nor a new direction counts before the next cast. A tap
 * acts when its release completes, some frames after the press, on whatever target is remembered
 * by then.
 */
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "engine/controller/FirstPersonController.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "game/level_play/Pickables.h"

namespace interaction_test {
namespace {

// An interactable that counts its uses.
class Probe : public engine::Component, public IInteractable {
 public:
  engine::Sprite icon{"probe"};
  int uses = 0;
  void Interact() override { ++uses; }
  void PickUp() override {}
  void Drop() override {}
  engine::Sprite GetInteractionSprite() override { return icon; }
  engine::Sprite GetInventorySprite() override { return {}; }
  std::string GetItsName() override { return "probe"; }
};

class ViewRay : public InteractionFixture {
 protected:
  Probe& Target(const std::string& name, glm::vec3 position, const char* sprite) {
    Probe& p = Spawn<Probe>(name, position);
    // Replaces the default sprite, so that the icon on screen tells which probe was hit.
    p.icon = engine::Sprite(sprite);
    return p;
  }
  // Turns about the Y axis: 0 faces +Z, 90 faces +X, 180 faces -Z and -90 faces -X. The icon and
  // the target follow on the next step.
  void Look(float yawDegrees) { viewRay().GetTransform().SetEulerAngles({0.0f, yawDegrees, 0.0f}); }
  // Null until the ray has hit an interactable.
  IInteractable* target() { return viewRay().currentInteractable.Get(); }
};

TEST_F(ViewRay, TheTargetIsRememberedAfterTheRayLeavesIt) {
  Probe& ahead = Target("Ahead", {0.0f, 0.0f, 1.0f}, "ahead");
  EXPECT_FALSE(icon().IsEnabled()) << "hidden at start";
  world().Step();
  EXPECT_EQ(target(), &ahead);
  EXPECT_TRUE(icon().IsEnabled());
  EXPECT_EQ(icon().sprite, engine::Sprite("ahead"));

  Look(180.0f);
  world().Step();
  EXPECT_FALSE(icon().IsEnabled()) << "the icon hides at once";
  EXPECT_TRUE(icon().GetGameObject().ActiveSelf()) << "only the image is switched";
  EXPECT_EQ(target(), &ahead);
  TapAndWait(pickButton());
  EXPECT_EQ(ahead.uses, 1) << "the pick button uses the remembered object wherever the boy looks";
}

TEST_F(ViewRay, APickedUpItemStaysTheTargetUntilTheRayHitsAnotherInteractable) {
  Pickables& key = Spawn<Pickables>("Key", {0.0f, 0.0f, 1.0f});
  key.myPickableName = PickableName::carKeys;  // a kind whose handler only clicks
  key.itemName = "Spare key";
  Probe& aside = Target("Aside", {1.0f, 0.0f, 0.0f}, "aside");
  world().Step();
  ASSERT_EQ(target(), &key);
  TapAndWait(pickButton());
  EXPECT_FALSE(key.GetGameObject().ActiveSelf());
  EXPECT_FALSE(icon().IsEnabled()) << "the hidden item is out of the ray";
  EXPECT_EQ(target(), &key);

  TapAndWait(pickButton());  // used again: a second entry
  // Picking up hid the key, but the remembered target still receives the press, and the inventory
  // does not refuse a duplicate.
  EXPECT_EQ(inventory().interactables.size(), 2u);

  Look(90.0f);
  world().Step();
  EXPECT_EQ(target(), &aside);
  TapAndWait(pickButton());
  EXPECT_EQ(aside.uses, 1);
  // Still two entries, so the last press reached the probe and not the key.
  EXPECT_EQ(inventory().interactables.size(), 2u);
}

TEST_F(ViewRay, NothingSeenYetMeansThePickButtonDoesNothing) {
  // The world does hold an interactable, but it lies behind the ray and has never been hit, so the
  // tap meets a null target.
  Target("Behind", {0.0f, 0.0f, -1.0f}, "behind");
  engine::LogCapture log;
  TapAndWait(pickButton());
  EXPECT_EQ(target(), nullptr);
  EXPECT_FALSE(log.HasErrors());
}

TEST_F(ViewRay, OnlyTheNearestHitOnTheMaskedLayersWithinReachCounts) {
  struct Case {
    const char* name;
    int blockerLayer;      // -1: no blocker
    float targetDistance;  // along +Z
    bool seen;
  };
  // Distances are to the target's centre, and its near face is 0.25 closer. At 1.5 the face is
  // 1.25 away and within reach; at 2.6 it is 2.35 away and already too far.
  const Case cases[] = {
      {"clear view", -1, 1.5f, true},
      {"plain collider in front on the masked layer", kInteractableLayer, 1.5f, false},
      {"plain collider in front on another layer", 0, 1.5f, true},
      {"beyond the ray's length", -1, 2.6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& p = Target(std::string("Target ") + c.name, {0.0f, 0.0f, c.targetDistance}, "target");
    engine::GameObject* blocker = nullptr;
    if (c.blockerLayer >= 0) {
      blocker = &world().CreateObject("Blocker");
      blocker->SetLayer(c.blockerLayer);
      blocker->GetTransform().SetPosition({0.0f, 0.0f, 0.6f});
      // Centred at 0.6 with a size of 0.2, the blocker spans 0.5 to 0.7 and stands in front of the
      // target. It has no interactable, so on the masked layer it ends the ray with nothing found.
      blocker->AddComponent<engine::BoxCollider>().size = glm::vec3(0.2f);
    }
    world().Step();
    EXPECT_EQ(icon().IsEnabled(), c.seen);
    EXPECT_EQ(target() == &p, c.seen);
    // Both objects go and one step passes before the next case, so that no leftover can block or
    // catch its ray.
    world().Destroy(p.GetGameObject());
    if (blocker) world().Destroy(*blocker);
    world().Step();
  }
}

// The ray does reach a collider in both halves, but the interactable is looked up on the hit
// object alone.
TEST_F(ViewRay, AnInteractableOnAParentOrChildOfTheHitObjectIsNotFound) {
  // The collider on a child, the interactable on its parent.
  engine::GameObject& parent = world().CreateObject("Cabinet");
  parent.GetTransform().SetPosition({0.0f, 0.0f, 1.0f});
  parent.AddComponent<Probe>();
  engine::GameObject& handle = world().CreateObject("Handle", &parent.GetTransform());
  handle.SetLayer(kInteractableLayer);
  handle.GetTransform().SetLocalPosition(glm::vec3(0.0f));
  AddBoxCollider(handle);
  world().Step();
  EXPECT_FALSE(icon().IsEnabled());
  EXPECT_EQ(target(), nullptr);

  // The collider on the parent, the interactable on a child.
  world().Destroy(parent);
  // Lets the cabinet and its handle disappear before the box takes the same place.
  world().Step();
  engine::GameObject& box = world().CreateObject("Box");
  box.SetLayer(kInteractableLayer);
  box.GetTransform().SetPosition({0.0f, 0.0f, 1.0f});
  AddBoxCollider(box);
  world().CreateObject("Inside", &box.GetTransform()).AddComponent<Probe>();
  world().Step();
  EXPECT_FALSE(icon().IsEnabled());
  EXPECT_EQ(target(), nullptr);
}

TEST_F(ViewRay, TheRayCastsAfterTheFramesMovement) {
  // The boy's controller moves him in the movement phase; the ray of that same frame looks
  // from where he now stands.
  Probe& p = Target("Ahead", {0.0f, 0.0f, 3.0f}, "ahead");  // near face at 2.75: out of reach
  world().Step();
  ASSERT_EQ(target(), nullptr);
  // Added after the first step, so the check that the target is out of reach is made before any
  // walking.
  auto& walker = world().Find("Player")->AddComponent<engine::FirstPersonController>();
  walker.eye = viewRay().GetTransform().AsRef();
  // With the input axes off, the moveInput set below is what drives the walker.
  walker.readInputAxes = false;
  walker.walkSpeed = 60.0f;  // one unit in one frame
  walker.moveInput = {0.0f, 1.0f};
  world().Step();
  // From z = 1 the near face is 1.75 away and within reach. A ray cast before the movement would
  // have started at 0, with the face 2.75 away, and missed.
  EXPECT_NEAR(viewRay().GetTransform().GetPosition().z, 1.0f, 1e-4f);
  EXPECT_EQ(target(), &p);
}

TEST_F(ViewRay, WhileTheHintRunsIconAndTargetStayFrozen) {
  Probe& first = Target("First", {0.0f, 0.0f, 1.0f}, "first");
  Probe& second = Target("Second", {1.0f, 0.0f, 0.0f}, "second");
  world().Step();
  ASSERT_EQ(target(), &first);

  registry().isHint = true;
  Look(90.0f);  // now facing the second
  ASSERT_TRUE(world().GetSystem<engine::UiSystem>().Tap(pickButton().GetGameObject()));
  // Long enough for the release to complete while the hint is still on.
  world().StepFrames(32);
  EXPECT_EQ(target(), &first);
  EXPECT_TRUE(icon().IsEnabled());
  EXPECT_EQ(icon().sprite, engine::Sprite("first"));
  EXPECT_EQ(first.uses, 1) << "a release completing during the hint uses the frozen target";
  EXPECT_EQ(second.uses, 0);

  registry().isHint = false;
  // The boy has faced the second probe all along, so a single step without the hint is enough to
  // catch up.
  world().Step();
  EXPECT_EQ(target(), &second);
  EXPECT_EQ(icon().sprite, engine::Sprite("second"));
}

TEST_F(ViewRay, TheTargetIsTheOneRememberedWhenTheReleaseCompletesNotAtThePress) {
  Probe& first = Target("First", {0.0f, 0.0f, 1.0f}, "first");
  Probe& second = Target("Second", {-1.0f, 0.0f, 0.0f}, "second");
  world().Step();
  ASSERT_TRUE(world().GetSystem<engine::UiSystem>().Tap(pickButton().GetGameObject()));
  // The release completes within 32 frames of the tap. Turning after 10 of them leaves 22 in which
  // the ray finds the second probe before the use happens.
  world().StepFrames(10);
  Look(-90.0f);
  world().StepFrames(22);
  EXPECT_EQ(first.uses, 0);
  EXPECT_EQ(second.uses, 1);
}

}  // namespace
}  // namespace interaction_test
