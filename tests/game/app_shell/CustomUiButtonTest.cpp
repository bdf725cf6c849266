/*
 * Drives CustomUiButton through the UI system's taps, presses and releases, and checks its scale,
 * completion event and sound frame by frame. Make builds a fresh world and steps it once so that
 * the button starts; the tests then advance whole frames. Half a second is 30 frames here, and a
 * Tap takes one more because its lift comes at the start of the next frame. The button pointer and
 * the counter belong to the world of the latest Make call.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/ui/UiSystem.h"
#include "game/app_shell/CustomUiButton.h"
#include "support/TestWorld.h"

namespace {

// A button on its own object, started, with a counter on its event.
class Button : public ::testing::Test {
 protected:
  // May run again within one test, as the sound loop does: the counter returns to zero and button_
  // moves to the new world. The earlier world is destroyed on the way, so pointers taken from it
  // must not be used afterwards.
  void Make(glm::vec3 scale, bool withSound) {
    w_ = std::make_unique<testing_support::TestWorld>();
    raised_ = 0;
    engine::GameObject& o = world().CreateObject("Button");
    o.GetTransform().SetLocalScale(scale);
    if (withSound) {
      auto& source = o.AddComponent<engine::AudioSource>();
      // Off, so that a playing source later on shows that the button started it.
      source.playOnAwake = false;
      source.clip = world().GetSystem<engine::AudioClipLibrary>().Register("tap", 0.25);
    }
    button_ = &o.AddComponent<CustomUiButton>();
    button_->onAnimationComplete.AddListener([this] {
      ++raised_;
      raisedAtFrame_ = world().GetTime().FrameCount();
    });
    world().Step();  // start: records the scale and the source
  }
  // The first star opens the unique_ptr, the second gets the engine world out of the TestWorld, so
  // Make has to come first.
  engine::World& world() { return **w_; }
  engine::UiSystem& ui() { return world().GetSystem<engine::UiSystem>(); }
  glm::vec3 scale() const { return button_->GetTransform().GetLocalScale(); }
  // ASSERT_TRUE returns from this helper alone: a refused press is recorded as a failure, but the
  // calling test goes on.
  void Press() { ASSERT_TRUE(ui().PressControl(button_->GetGameObject())); }
  void Release() { ui().ReleasePointer(0, &button_->GetGameObject()); }

  std::unique_ptr<testing_support::TestWorld> w_;
  CustomUiButton* button_ = nullptr;
  int raised_ = 0;
  long raisedAtFrame_ = 0;
};

TEST_F(Button, AQuickTapRaisesItsEventAndSoundOnceHalfASecondAfterTheRelease) {
  for (bool withSound : {true, false}) {
    SCOPED_TRACE(withSound ? "with a sound" : "silent");
    Make(glm::vec3(1.5f), withSound);
    auto* source = button_->GetComponent<engine::AudioSource>();
    EXPECT_EQ(button_->audioSource.Get(), source) << "the button's own source is taken at start";
    ASSERT_TRUE(ui().Tap(button_->GetGameObject()));
    // Must be read before the next step. With the tap at frame 10 the lift is at 11, 30 steps
    // reach frame 40 without an event, and one more raises it at 41, which is 11 + 30.
    const long releaseFrame = world().GetTime().FrameCount() + 1;  // lifted at the next frame's start
    world().StepFrames(30);
    EXPECT_EQ(raised_, 0) << "the release tween runs 0.5 s from the frame after the release";
    world().Step();
    EXPECT_EQ(raised_, 1);
    EXPECT_EQ(raisedAtFrame_, releaseFrame + 30);
    EXPECT_TRUE(engine::NearlyEqual(scale(), glm::vec3(1.5f))) << "the release, created last, wins over the shrink";
    if (source) {
      EXPECT_TRUE(source->IsPlaying());
    }
    world().StepFrames(60);
    EXPECT_EQ(raised_, 1);
  }
}

TEST_F(Button, WithoutASourceOfItsOwnTheScenesSourceIsKeptAndPlayed) {
  Make(glm::vec3(1.0f), false);
  engine::GameObject& speaker = world().CreateObject("Speaker");
  auto& source = speaker.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.clip = world().GetSystem<engine::AudioClipLibrary>().Register("tap", 0.25);
  // A second button, wired to the speaker before its start.
  engine::GameObject& o = world().CreateObject("Wired");
  auto& wired = o.AddComponent<CustomUiButton>();
  // Has to be set before the step below starts the button; with no source on its own object, the
  // start keeps this one.
  wired.audioSource = source.AsRef<engine::AudioSource>();
  world().Step();
  EXPECT_EQ(wired.audioSource.Get(), &source);
  ASSERT_TRUE(ui().Tap(o));
  world().StepFrames(31);
  EXPECT_TRUE(source.IsPlaying());
}

// A press shrinks by 0.3 from the scale it finds, not from the recorded one: from 1.0 it ends at
// 0.7, from an in-between 0.85 it would end at 0.55.
TEST_F(Button, APressDuringAReleaseShrinksFromTheInBetweenScaleAndBothReleasesComplete) {
  Make(glm::vec3(1.0f), false);
  Press();
  world().StepFrames(30);
  EXPECT_TRUE(engine::NearlyEqual(scale(), glm::vec3(0.7f)));
  Release();
  world().StepFrames(10);
  const glm::vec3 between = scale();
  ASSERT_GT(between.x, 0.7f);
  ASSERT_LT(between.x, 1.0f);
  Press();  // the first release tween goes on underneath
  // These 20 frames and the 10 before the press make up the first release's half second, while the
  // new shrink still has 10 to go.
  world().StepFrames(20);
  EXPECT_EQ(raised_, 1) << "the earlier release still completes";
  world().StepFrames(10);
  EXPECT_TRUE(engine::NearlyEqual(scale(), between - glm::vec3(0.3f))) << "below originalScale - 0.3";
  Release();
  world().StepFrames(31);
  EXPECT_EQ(raised_, 2);
  EXPECT_TRUE(engine::NearlyEqual(scale(), glm::vec3(1.0f)));
}

TEST_F(Button, HoldingStaysShrunkAndRaisesNothing) {
  Make(glm::vec3(1.0f), false);
  Press();
  world().StepFrames(180);
  EXPECT_TRUE(engine::NearlyEqual(scale(), glm::vec3(0.7f)));
  EXPECT_EQ(raised_, 0);
  // Lifted anywhere: the release still goes to the button and completes.
  ui().ReleasePointer(0, nullptr);
  world().StepFrames(31);
  EXPECT_EQ(raised_, 1);
}

TEST_F(Button, APopInEndsAtUnitScaleAndALaterScaleChangeDoesNotMoveTheRestScale) {
  Make(glm::vec3(2.0f), false);
  // Called directly, so there is no lift frame to add: the scale drops to zero at once and 30
  // frames finish the growth.
  button_->AnimateButtonPopup();
  EXPECT_TRUE(engine::NearlyEqual(scale(), glm::vec3(0.0f)));
  world().StepFrames(30);
  EXPECT_TRUE(engine::NearlyEqual(scale(), glm::vec3(1.0f)));
  EXPECT_EQ(raised_, 1);
  // Pulsed or popped after start, a release still returns to the scale recorded at start.
  ASSERT_TRUE(ui().Tap(button_->GetGameObject()));
  world().StepFrames(31);
  EXPECT_TRUE(engine::NearlyEqual(scale(), glm::vec3(2.0f)));
  EXPECT_EQ(raised_, 2);
}

}  // namespace
