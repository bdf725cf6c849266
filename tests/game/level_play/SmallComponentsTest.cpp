/*
 * Wakes single components in small worlds built by code and checks what they do to labels, audio,
 * rotation and other components. Most tests add a component to an inactive object, set its fields
 * and the static current level, and then activate the object, since the behaviour under test
 * starts there. Timing is counted in frames, with sixty steps making one second of real time.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/level_play/AlertText.h"
#include "game/level_play/AutoUppercaseText.h"
#include "game/level_play/DoorHandler.h"
#include "game/level_play/LevelToUseThisItem.h"
#include "game/level_play/PlayDogSound.h"
#include "game/level_play/ReferenceManager.h"
#include "game/level_play/SimpleRotation.h"
#include "support/TestWorld.h"

namespace {

// An inactive object, so that fields can be set before its components wake.
engine::GameObject& Dormant(engine::World& w, const char* name) {
  // The object is switched off before anything is added to it, so components added by the caller
  // wait until the caller activates it.
  engine::GameObject& o = w.CreateObject(name);
  o.SetActive(false);
  return o;
}

TEST(AlertText, SetsTheTextOfTheRunningLevelWhenEnabled) {
  struct Case {
    Level level;
    const char* shown;
  };
  // The third value is neither of the two levels with a text of their own, so the label must keep
  // what it had.
  const Case cases[] = {
      {Level::Wexhollow, "PICK UP THE KEY AND HIDE BEHIND THE PIANO"},
      {Level::Pilot, "HIDE BEHIND THE PIANO"},
      {static_cast<Level>(4), "previous text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    testing_support::TestWorld w;
    engine::GameObject& o = Dormant(*w, "Alert");
    auto& label = o.AddComponent<engine::RichText>();
    label.text = "previous text";
    o.AddComponent<AlertText>().alertText = label.AsRef<engine::RichText>();
    // Must be set before the object is activated, because the text is chosen at that moment.
    ReferenceManager::CurrentLevel = c.level;
    o.SetActive(true);
    EXPECT_EQ(label.text, c.shown);
  }
}

TEST(AutoUppercaseText, UppercasesEveryLabelKindOnItsObjectWhenItWakes) {
  testing_support::TestWorld w;
  engine::GameObject& o = Dormant(*w, "Label");
  auto& plain = o.AddComponent<engine::Text>();
  auto& rich = o.AddComponent<engine::RichText>();
  auto& world3d = o.AddComponent<engine::RichText3D>();
  plain.text = "play again";
  rich.text = "<color=#ff0000>caught</color> by mom";
  world3d.text = "";
  o.AddComponent<AutoUppercaseText>();
  o.SetActive(true);
  EXPECT_EQ(plain.text, "PLAY AGAIN");
  EXPECT_EQ(rich.text, "<COLOR=#FF0000>CAUGHT</COLOR> BY MOM");
  EXPECT_EQ(rich.VisibleText(), "CAUGHT BY MOM") << "upper-cased markup still reads as markup";
  EXPECT_EQ(world3d.text, "") << "an empty label stays empty";
  // Texts set later are left as they are.
  plain.text = "later";
  // A frame passes before the check, so upper-casing on each update would show up here.
  w.Step();
  EXPECT_EQ(plain.text, "later");

  // An object without any label, or with only one kind: nothing else happens.
  engine::LogCapture log;
  engine::GameObject& bare = Dormant(*w, "Bare");
  bare.AddComponent<AutoUppercaseText>();
  bare.SetActive(true);
  engine::GameObject& only3d = Dormant(*w, "Only3D");
  auto& sign = only3d.AddComponent<engine::RichText3D>();
  sign.text = "exit";
  only3d.AddComponent<AutoUppercaseText>();
  only3d.SetActive(true);
  EXPECT_EQ(sign.text, "EXIT");
  // No level is given, so a message of whatever severity would fail this, not just an error.
  EXPECT_TRUE(log.Lines().empty());
}

// Builds an active door with a handler and a dormant rule that points at it, so each test can
// choose the level before the rule wakes. GoogleTest creates a new fixture for each test, so a
// removed handler does not carry over.
class LevelToUseThisItemTest : public ::testing::Test {
 protected:
  LevelToUseThisItemTest() {
    engine::GameObject& door = w_->CreateObject("FreeDoor");
    handler_ = door.AddComponent<DoorHandler>().AsRef<DoorHandler>();
    engine::GameObject& o = Dormant(*w_, "ItemRule");
    rule_ = &o.AddComponent<LevelToUseThisItem>();
    rule_->hander = handler_;
  }
  testing_support::TestWorld w_;
  // Turns false once the component is destroyed, which is how the tests notice the removal.
  engine::Ref<DoorHandler> handler_;
  LevelToUseThisItem* rule_ = nullptr;
};

TEST_F(LevelToUseThisItemTest, InPilotRemovesTheFreeDoorsHandlerOneRealSecondLater) {
  ReferenceManager::CurrentLevel = Level::Pilot;
  // At scale 0 game time stands still, so a delay counted in game time would never end.
  w_->GetTime().SetTimeScale(0.0f);  // real time counts
  rule_->GetGameObject().SetActive(true);
  // The frames add up to the delay: 30 + 29 = 59 leave the handler in place, and the 60th
  // completes the second and removes it.
  w_.Step(30);
  rule_->SetEnabled(false);  // does not cancel the removal
  w_.Step(29);
  EXPECT_TRUE(handler_);
  w_.Step();
  EXPECT_FALSE(handler_);
  EXPECT_NE(w_->Find("FreeDoor"), nullptr) << "the door object stays";
  // A later enabling finds the handler gone and does nothing.
  engine::LogCapture log;
  rule_->SetEnabled(true);
  // Ninety frames are longer than the one second delay, so a second removal would have come due by
  // now.
  w_.Step(90);
  EXPECT_FALSE(log.HasErrors());
}

TEST_F(LevelToUseThisItemTest, InWexhollowTheFreeDoorKeepsItsHandler) {
  ReferenceManager::CurrentLevel = Level::Wexhollow;
  rule_->GetGameObject().SetActive(true);
  // Two seconds, twice the delay used in Pilot.
  w_.Step(120);
  EXPECT_TRUE(handler_);
}

TEST(PlayDogSound, EnablingRestartsTheBarkLoopingAndDisablingSilencesIt) {
  testing_support::TestWorld w;
  engine::GameObject& o = Dormant(*w, "Dog");
  auto& source = o.AddComponent<engine::AudioSource>();
  source.clip = w->GetSystem<engine::AudioClipLibrary>().Register("bark", 1.0);
  // With this off, the playing seen below can only have been started by PlayDogSound.
  source.playOnAwake = false;
  auto& dog = o.AddComponent<PlayDogSound>();
  dog.audioSource = source.AsRef<engine::AudioSource>();
  o.SetActive(true);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_TRUE(source.loop);
  w.Step(90);
  EXPECT_TRUE(source.IsPlaying()) << "loops past the clip's end";
  // 90 frames are 1.5 seconds; less one full pass of the 1 second clip, that leaves 0.5.
  EXPECT_NEAR(source.GetTime(), 0.5, 1e-9);
  dog.SetEnabled(false);
  EXPECT_FALSE(source.IsPlaying());
  dog.SetEnabled(true);
  EXPECT_TRUE(source.IsPlaying());
  // No frame has run since enabling, so the position must be exactly 0.
  EXPECT_EQ(source.GetTime(), 0.0) << "restarts from the beginning";
  o.SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
}

TEST(SimpleRotation, TurnsAboutItsOwnAxesByDegreesPerSecondOfGameTime) {
  struct Case {
    const char* name;
    glm::vec3 vector;
    float timeScale;
    glm::vec3 turned;  // Euler degrees added over one second of real time
  };
  const Case cases[] = {
      {"yaw", {0, 90, 0}, 1.0f, {0, 90, 0}},
      {"half speed", {0, 90, 0}, 0.5f, {0, 45, 0}},
      {"frozen", {0, 90, 0}, 0.0f, {0, 0, 0}},
      {"default zeros", {0, 0, 0}, 1.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld w;
    engine::GameObject& o = w->CreateObject("Turntable");
    // Pitched first, so that turning about the world's axis would differ from its own.
    const glm::quat start = engine::EulerToQuat({30, 0, 0});
    o.GetTransform().SetRotation(start);
    o.AddComponent<SimpleRotation>().rotationVector = c.vector;
    w->GetTime().SetTimeScale(c.timeScale);
    // One second of real time: at scale 0.5, 90 degrees per second gives 45.
    w.Step(60);
    // Multiplying on the right turns about the object's own axes; with the factors swapped it
    // would be the world's, a different result because of the 30 degree pitch.
    const glm::quat expected = start * engine::EulerToQuat(c.turned);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The tolerance allows roughly 0.16 degrees.
    EXPECT_GT(std::abs(glm::dot(o.GetTransform().GetRotation(), expected)), 1.0f - 1e-6f);
  }
}

}  // namespace
