/*
 * Tests single tweens of position, scale, rotation and plain values. A test creates a tween, steps
 * the world by frames of a sixtieth of a second and checks the value reached, with a tolerance on
 * the way and bit for bit at the end. Most of the numbers rest on one timing rule: a tween created
 * during a frame's update first advances in the next frame, while one created between frames
 * advances in the very next one. Further tests cover loops, overlapping tweens, time scale,
 * destroyed targets or owners, killed handles and callbacks that throw or start new tweens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace {

using namespace engine::tween;
using tween_test::ExpectSameBits;
using tween_test::ExpectVec;
using TweenTest = tween_test::TweenFixture;

TEST_F(TweenTest, CreatedDuringUpdateCompletesThirtyFramesLaterWithTheExactEnd) {
  auto& t = Make().GetTransform();
  t.SetLocalScale(glm::vec3(1.0f));
  long createdIn = 0;
  long completedIn = 0;
  glm::vec3 seenInCallback{0.0f};
  // The helper has run one frame by the time it returns, so the creation frame is known and the
  // counts below start after it.
  DuringNextUpdate([&] {
    createdIn = Frame();
    LocalScale(t, glm::vec3(0.7f), 0.5).OnComplete([&] {
      completedIn = Frame();
      seenInCallback = t.GetLocalScale();
    });
  });
  // Created in update: this frame's advance leaves it alone.
  ExpectSameBits(t.GetLocalScale(), glm::vec3(1.0f));
  Step(15);
  // 15 frames after creation = half way; the default ease is OutQuad (0.75 at half).
  ExpectVec(t.GetLocalScale(), glm::vec3(1.0f - 0.3f * 0.75f));
  // 15 + 14 is 29 frames, one short of the 0.5 s.
  Step(14);
  EXPECT_EQ(completedIn, 0);
  Step();
  EXPECT_EQ(completedIn, createdIn + 30);
  // The end value is written before the completion callback runs, so the callback can already rely
  // on it.
  ExpectSameBits(seenInCallback, glm::vec3(0.7f));
  Step(10);
  ExpectSameBits(t.GetLocalScale(), glm::vec3(0.7f));
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, CreatedBetweenFramesCountsFromTheNextFrame) {
  auto& t = Make().GetTransform();
  Step(3);
  const long createdAfter = Frame();
  long completedIn = 0;
  LocalMove(t, {3, 0, 0}, 0.5).SetEase(Ease::Linear).OnComplete([&] { completedIn = Frame(); });
  // The first frame already counts: one thirtieth of 3 is 0.1.
  Step();
  ExpectVec(t.GetLocalPosition(), {0.1f, 0, 0});
  Step(29);
  EXPECT_EQ(completedIn, createdAfter + 30);
  ExpectSameBits(t.GetLocalPosition(), {3, 0, 0});
}

TEST_F(TweenTest, NoDurationCompletesOnTheFirstAdvance) {
  // Zero, negative and NaN durations are all treated as no duration.
  for (const double duration : {0.0, -1.0, std::nan("")}) {
    SCOPED_TRACE(duration);
    testing_support::TestWorld w;
    auto& t = w->CreateObject("Target").GetTransform();
    int completed = 0;
    // Endless looping would keep a normal tween from ever completing. Without a duration the loop
    // count is ignored, and the tween completes once.
    LocalMove(t, {1, 2, 3}, duration).SetLoops(-1).OnComplete([&] { ++completed; });
    // Even without a duration nothing is applied at creation; the jump waits for the next advance.
    ExpectSameBits(t.GetLocalPosition(), {0, 0, 0});
    w.Step();
    EXPECT_EQ(completed, 1);
    ExpectSameBits(t.GetLocalPosition(), {1, 2, 3});
  }
}

TEST_F(TweenTest, WorldMoveUnderAMovedParent) {
  auto& parent = Make("Parent").GetTransform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalScale(glm::vec3(2.0f));
  auto& child = World().CreateObject("Child", &parent).GetTransform();
  Move(child, {0, 4, 0}, 0.25);
  Step(15);
  ExpectVec(child.GetPosition(), {0, 4, 0}, 1e-4f);
  // The target is a world position, turned into the parent's space: x is (0 - 10) / 2 = -5 and y
  // is 4 / 2 = 2.
  ExpectVec(child.GetLocalPosition(), {-5, 2, 0}, 1e-4f);
}

TEST_F(TweenTest, LoopsAtChosenFrames) {
  // Runs of 0.5 s (30 frames) from scale 1 to 0.8; OutQuad gives 0.75 at half a run.
  struct Case {
    LoopType type;
    int loops;
    int frame;  // frames after creation
    float expected;
  };
  // 0.85, also expected at frame 45 on the way back. A yoyo's return run therefore replays the
  // curve backwards; easing afresh from 0.8 to 1 would give 0.95 there.
  const float half = 1.0f - 0.2f * 0.75f;
  // OutQuad(1/30) is about 0.0656, so the scale is about 0.9869 one frame into a run.
  const float oneFrameIn = 1.0f - 0.2f * Evaluate(Ease::OutQuad, 1.0f / 30.0f);
  // An even number of yoyo runs ends at the start value, an odd number at the target: 10 runs give
  // 1.0, 3 give 0.8. Restart still shows the end value on the last frame of a run, frame 30, and
  // jumps back on frame 31. Frame 601 is one frame past 20 full runs of the endless loop.
  const Case cases[] = {
      {LoopType::Yoyo, 10, 15, half},    {LoopType::Yoyo, 10, 30, 0.8f},   {LoopType::Yoyo, 10, 45, half},
      {LoopType::Yoyo, 10, 60, 1.0f},    {LoopType::Yoyo, 10, 270, 0.8f},  {LoopType::Yoyo, 10, 300, 1.0f},
      {LoopType::Yoyo, 3, 90, 0.8f},     {LoopType::Restart, 2, 30, 0.8f}, {LoopType::Restart, 2, 31, oneFrameIn},
      {LoopType::Restart, 2, 60, 0.8f},  {LoopType::Restart, -1, 601, oneFrameIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loops " << c.loops << " type " << static_cast<int>(c.type) << " frame " << c.frame);
    testing_support::TestWorld w;
    auto& t = w->CreateObject("Button").GetTransform();
    LocalScale(t, glm::vec3(0.8f), 0.5).SetLoops(c.loops, c.type);
    w.Step(c.frame);
    EXPECT_NEAR(t.GetLocalScale().x, c.expected, 1e-5f);
  }
}

TEST_F(TweenTest, TenYoyoLoopsEndExactlyAtTheStartAfterFiveSecondsAndCompleteOnce) {
  auto& t = Make().GetTransform();
  // Three different components, one below the target and two above it, so that a mixed-up or
  // rounded start value would show in the exact comparison.
  const glm::vec3 start(1.25f, 0.5f, 3.0f);
  t.SetLocalScale(start);
  int completed = 0;
  double completedAt = 0.0;
  glm::vec3 seenInCallback{0.0f};
  LocalScale(t, glm::vec3(0.8f), 0.5).SetLoops(10, LoopType::Yoyo).OnComplete([&] {
    ++completed;
    completedAt = World().GetTime().GetTime();
    seenInCallback = t.GetLocalScale();
  });
  // Ten runs of 30 frames make 300, so completion is due on the step after these. Completing at
  // the end of each run would be caught here as well.
  Step(299);
  EXPECT_EQ(completed, 0);
  Step();
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(completedAt, 5.0, 1e-9);
  ExpectSameBits(seenInCallback, start);
  // A further two seconds show that neither the callback nor the value is touched again.
  Step(120);
  EXPECT_EQ(completed, 1);
  ExpectSameBits(t.GetLocalScale(), start);
}

TEST_F(TweenTest, LaterTweensOnTheSameTargetApplyLastUntilTheyEnd) {
  auto& t = Make().GetTransform();
  LocalMove(t, {10, 0, 0}, 1.0).SetEase(Ease::Linear);
  LocalMove(t, {-10, 0, 0}, 0.5).SetEase(Ease::Linear);
  // The first tween writes 2.5 in this frame and the second then overwrites it with -5.
  Step(15);
  EXPECT_NEAR(t.GetLocalPosition().x, -5.0f, 1e-4f);  // the second one, half way
  Step(15);
  ExpectSameBits(t.GetLocalPosition(), {-10, 0, 0});  // it ended this frame, applying last
  // At frame 45 of 60 the first tween gives 10 * 0.75 = 7.5. It works from the start it stored, so
  // the other tween's writes leave no trace in it.
  Step(15);
  EXPECT_NEAR(t.GetLocalPosition().x, 7.5f, 1e-4f);  // the first one goes on from its own start
}

TEST_F(TweenTest, QuickTapReleaseEndsLastHalfASecondAfterTheRelease) {
  // A press shrinks from the current scale, a release returns to the original one; they
  // overlap and the release, created later, wins and ends last.
  auto& t = Make("Button").GetTransform();
  const glm::vec3 original(1.0f);
  long pressFrame = 0;
  long releaseFrame = 0;
  long pressDone = 0;
  long releaseDone = 0;
  double releaseTime = 0.0;
  double releaseDoneTime = 0.0;
  float startOfRelease = 0.0f;
  DuringNextUpdate([&] {
    pressFrame = Frame();
    LocalScale(t, t.GetLocalScale() - glm::vec3(0.3f), 0.5).OnComplete([&] { pressDone = Frame(); });
  });
  // Together with the frame that the next call runs, the release is created five frames after the
  // press. The press has advanced four times by then, so the scale is about 1 - 0.3 * 0.249 =
  // 0.925.
  Step(4);
  DuringNextUpdate([&] {
    releaseFrame = Frame();
    releaseTime = World().GetTime().GetTime();
    startOfRelease = t.GetLocalScale().x;
    LocalScale(t, original, 0.5).OnComplete([&] {
      releaseDone = Frame();
      releaseDoneTime = World().GetTime().GetTime();
    });
  });
  // Also shows that the release's update has run; the initial 0 is below 1 too, but the next check
  // then fails.
  EXPECT_LT(startOfRelease, 1.0f);
  Step(10);
  // The release starts from the scale read at its creation. The press is still running and writes
  // first in each frame, so this holds only if the release is applied last. With the numbers above
  // it is about 0.967.
  EXPECT_NEAR(t.GetLocalScale().x, startOfRelease + (1.0f - startOfRelease) * Evaluate(Ease::OutQuad, 10.0f / 30.0f), 1e-5f);
  // That makes 30 frames since the release. The press finished five frames earlier and did not
  // pull the scale back down.
  Step(20);
  EXPECT_EQ(pressDone, pressFrame + 30);
  EXPECT_EQ(releaseDone, releaseFrame + 30);
  EXPECT_NEAR(releaseDoneTime - releaseTime, 0.5, 1e-9);
  ExpectSameBits(t.GetLocalScale(), original);
}

TEST_F(TweenTest, GameTimeFreezesAtTimeScaleZeroWhileRealTimeGoesOn) {
  auto& a = Make("Game").GetTransform();
  auto& b = Make("Real").GetTransform();
  int gameDone = 0;
  int realDone = 0;
  LocalMove(a, {1, 0, 0}, 0.5).OnComplete([&] { ++gameDone; });
  // SetUpdate(true) moves this tween to real time; the other one keeps the game clock.
  LocalMove(b, {1, 0, 0}, 0.5).SetUpdate(true).OnComplete([&] { ++realDone; });
  Step(10);
  const glm::vec3 frozen = a.GetLocalPosition();
  World().GetTime().SetTimeScale(0.0f);
  Step(60);
  ExpectSameBits(a.GetLocalPosition(), frozen);
  EXPECT_EQ(gameDone, 0);
  EXPECT_EQ(realDone, 1);
  ExpectSameBits(b.GetLocalPosition(), {1, 0, 0});
  World().GetTime().SetTimeScale(1.0f);
  // 10 frames before the freeze and 19 after it make 29, one short of the end.
  Step(19);
  EXPECT_EQ(gameDone, 0);
  Step();
  EXPECT_EQ(gameDone, 1);
}

TEST_F(TweenTest, HalfTimeScaleTakesTwiceTheFrames) {
  auto& t = Make().GetTransform();
  int done = 0;
  // Each frame brings only half a step of game time, so 30 frames become 60.
  World().GetTime().SetTimeScale(0.5f);
  LocalMove(t, {1, 0, 0}, 0.5).OnComplete([&] { ++done; });
  Step(59);
  EXPECT_EQ(done, 0);
  Step();
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, RotationTakesTheFastestWayAndEndsOnTheTargetRotation) {
  struct Case {
    glm::vec3 start;
    glm::vec3 target;
    RotateMode mode;
    glm::vec3 halfWay;  // Euler angles at t = 0.5 (linear)
  };
  // Fast wraps each angle's difference to the shorter way. 350 to 10 is -340, taken as +20, so
  // half way is 360, the same as 0; 0 to 270 is taken as -90, half way -45. FastBeyond360 keeps
  // the full difference: 270 passes 135, and 720 makes two turns and is back at 0 half way.
  const Case cases[] = {
      {{0, 350, 0}, {0, 10, 0}, RotateMode::Fast, {0, 0, 0}},
      {{0, 10, 0}, {0, 350, 0}, RotateMode::Fast, {0, 0, 0}},
      {{0, 0, 0}, {-90, 90, 0}, RotateMode::Fast, {-45, 45, 0}},
      {{0, 0, 0}, {0, 270, 0}, RotateMode::Fast, {0, -45, 0}},
      {{0, 0, 0}, {0, 360, 0}, RotateMode::Fast, {0, 0, 0}},
      {{0, 0, 0}, {0, 270, 0}, RotateMode::FastBeyond360, {0, 135, 0}},
      {{0, 0, 0}, {0, 720, 0}, RotateMode::FastBeyond360, {0, 0, 0}},
      {{0, 0, 0}, {0, 360, 0}, RotateMode::FastBeyond360, {0, 180, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to yaw " << c.target.y << " mode " << static_cast<int>(c.mode));
    testing_support::TestWorld w;
    auto& t = w->CreateObject("Harness").GetTransform();
    // Holds the target rotation set directly from the same angles, so the end can be compared
    // without a tolerance.
    auto& reference = w->CreateObject("Reference").GetTransform();
    t.SetEulerAngles(c.start);
    reference.SetEulerAngles(c.target);
    Rotate(t, c.target, 1.0, c.mode).SetEase(Ease::Linear);
    // Stops at frame 59, so these checks see the rotation only on its way; the 60th frame is
    // stepped separately below.
    for (int frame = 1; frame < 60; ++frame) {
      w.Step();
      if (c.mode == RotateMode::Fast && c.start.y == 350 && c.target.y == 10) {
        // 350 -> 10 goes through 0, never near 180.
        EXPECT_LE(std::abs(engine::WrapAngleSigned(t.GetEulerAngles().y)), 10.001f) << "frame " << frame;
      }
      if (frame == 30) {
        EXPECT_TRUE(engine::SameRotation(t.GetRotation(), engine::EulerToQuat(c.halfWay), 1e-5f));
      }
    }
    w.Step();
    const glm::quat end = t.GetRotation();
    const glm::quat expected = reference.GetRotation();
    // Compared by component because a quaternion and its negative are the same rotation: the end
    // must match in sign too, not just in direction.
    EXPECT_EQ(end.x, expected.x);
    EXPECT_EQ(end.y, expected.y);
    EXPECT_EQ(end.z, expected.z);
    EXPECT_EQ(end.w, expected.w);
  }
}

TEST_F(TweenTest, LocalRotateUnderARotatedParent) {
  auto& parent = Make("Parent").GetTransform();
  parent.SetEulerAngles({0, 90, 0});
  auto& child = World().CreateObject("Child", &parent).GetTransform();
  LocalRotate(child, {0, 30, 0}, 0.5);
  Step(30);
  EXPECT_TRUE(engine::SameRotation(child.GetLocalRotation(), engine::EulerToQuat({0, 30, 0}), 1e-6f));
  // Both turns are about the same axis, so the world yaw is 90 + 30 = 120 although only the local
  // rotation is animated.
  EXPECT_TRUE(engine::SameRotation(child.GetRotation(), engine::EulerToQuat({0, 120, 0}), 1e-5f));
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
  engine::LogCapture log;
  auto& object = Make();
  int completed = 0;
  LocalMove(object.GetTransform(), {5, 0, 0}, 0.5).OnComplete([&] { ++completed; });
  Step(10);
  World().Destroy(object);
  Step(60);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TweenTest, DestroyedOwnerStopsAValueTweenSilently) {
  engine::LogCapture log;
  auto& owner = Make().AddComponent<tween_test::FrameHook>();
  float value = 0.0f;
  int completed = 0;
  // A value tween has no target object whose loss could stop it, so the owner decides how long it
  // lives.
  To(owner, [&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0).OnComplete([&] { ++completed; });
  Step(30);
  World().Destroy(owner);  // the component alone, gone at the end of the next frame
  Step();
  const float reached = value;
  // The owner lasts to the end of the next frame, so the tween still advances a 31st time: 10 * (1
  // - (29/60)^2), about 7.66.
  EXPECT_NEAR(reached, 10.0f * Evaluate(Ease::OutQuad, 31.0f / 60.0f), 1e-4f);
  Step(60);
  EXPECT_EQ(value, reached);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TweenTest, InactiveTargetKeepsTweening) {
  auto& object = Make();
  int completed = 0;
  LocalMove(object.GetTransform(), {5, 0, 0}, 0.5).OnComplete([&] { ++completed; });
  // Unlike destruction, deactivation does not stop the tween.
  object.SetActive(false);
  Step(30);
  EXPECT_EQ(completed, 1);
  ExpectSameBits(object.GetTransform().GetLocalPosition(), {5, 0, 0});
}

TEST_F(TweenTest, ValueTweensOfEachKind) {
  auto& owner = Make();
  float f = 2.0f;
  glm::vec2 v2(0.0f, 1.0f);
  glm::vec3 v3(1.0f);
  std::vector<float> fromTo;
  To(owner, [&] { return f; }, [&](float v) { f = v; }, 4.0f, 0.5).SetEase(Ease::Linear);
  To(owner, [&] { return v2; }, [&](glm::vec2 v) { v2 = v; }, glm::vec2(10.0f, -1.0f), 0.5).SetEase(Ease::Linear);
  To(owner, [&] { return v3; }, [&](glm::vec3 v) { v3 = v; }, glm::vec3(3.0f), 0.5).SetEase(Ease::Linear);
  Value(owner, 100.0f, 200.0f, 0.5, [&](float v) { fromTo.push_back(v); }).SetEase(Ease::Linear);
  Step(15);
  EXPECT_NEAR(f, 3.0f, 1e-5f);
  EXPECT_NEAR(v2.x, 5.0f, 1e-5f);
  EXPECT_NEAR(v2.y, 0.0f, 1e-5f);
  ExpectVec(v3, glm::vec3(2.0f));
  // One call per frame and none at creation, so the start value 100 is not delivered; the first
  // value is already a thirtieth of the way, about 103.33.
  ASSERT_EQ(fromTo.size(), 15u);
  EXPECT_NEAR(fromTo.front(), 100.0f + 100.0f / 30.0f, 1e-4f);
  Step(15);
  EXPECT_EQ(f, 4.0f);
  EXPECT_EQ(v2, glm::vec2(10.0f, -1.0f));
  EXPECT_EQ(fromTo.back(), 200.0f);
}

TEST_F(TweenTest, KillStopsWithoutCallback) {
  auto& t = Make().GetTransform();
  int completed = 0;
  Tween tween = LocalMove(t, {1, 0, 0}, 0.5).OnComplete([&] { ++completed; });
  Step(10);
  EXPECT_TRUE(tween.IsActive());
  const glm::vec3 reached = t.GetLocalPosition();
  // Killing leaves the value where it is, neither jumping to the end nor returning to the start.
  tween.Kill();
  EXPECT_FALSE(tween.IsActive());
  Step(40);
  EXPECT_EQ(completed, 0);
  ExpectSameBits(t.GetLocalPosition(), reached);
  // The id stays dead even after its slot is reused.
  LocalMove(t, {2, 0, 0}, 0.5);
  EXPECT_FALSE(Tweens().IsActive(tween.Id()));
  // Calls through a dead handle are ignored. If the id matched by slot alone, this callback would
  // hang on the new tween and run within the 30 steps below.
  tween.SetEase(Ease::Linear).OnComplete([&] { ++completed; });  // no effect on the new one
  Step(30);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  engine::LogCapture log;
  auto& t = Make().GetTransform();
  int otherDone = 0;
  LocalMove(t, {1, 0, 0}, 0.1).OnComplete([] { throw std::runtime_error("boom"); });
  LocalMove(Make("Other").GetTransform(), {1, 0, 0}, 0.1).OnComplete([&] { ++otherDone; });
  // 0.1 s is 6 frames, so both tweens end in the same frame. The exception of the first must not
  // keep the second one's callback from running.
  Step(6);
  EXPECT_EQ(otherDone, 1);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error), std::vector<std::string>{"Exception in tween callback: boom"});
}

TEST_F(TweenTest, CallbackMayStartAnotherTweenWhichBeginsNextFrame) {
  auto& t = Make().GetTransform();
  long secondDone = 0;
  long firstDone = 0;
  LocalMove(t, {1, 0, 0}, 0.5).OnComplete([&] {
    firstDone = Frame();
    LocalMove(t, {2, 0, 0}, 0.5).OnComplete([&] { secondDone = Frame(); });
  });
  // The first tween ends at frame 30. The one started in its callback first advances at frame 31,
  // so it ends exactly on the last of these steps.
  Step(60);
  EXPECT_EQ(secondDone, firstDone + 30);
  ExpectSameBits(t.GetLocalPosition(), {2, 0, 0});
}

}  // namespace
