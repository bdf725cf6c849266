/*
 * Tests sequences, which play intervals, callbacks and tweens one after another. Each test builds
 * a chain, steps the world frame by frame and compares the frame or the order in which things
 * happened. An item begins where the one before it ended, and callbacks take no time of their own.
 * Sequences run on game time unless switched to real time, and they take their tweens with them
 * when they are killed or lose their owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

namespace {

using namespace engine::tween;
using tween_test::ExpectSameBits;
using SequenceTest = tween_test::TweenFixture;

TEST_F(SequenceTest, IntervalThenCallbackOnGameTime) {
  std::vector<std::string> events;
  long calledIn = 0;
  long completedIn = 0;
  // The callback is due after 30 unfrozen frames. Ten pass, 100 are frozen and 20 follow, hence
  // frame 130; the last interval adds 15 frames, and completion comes at 145.
  Sequence()
      .AppendInterval(0.5)
      .AppendCallback([&] {
        events.push_back("callback");
        calledIn = Frame();
      })
      .AppendInterval(0.25)
      .OnComplete([&] {
        events.push_back("complete");
        completedIn = Frame();
      });
  Step(10);
  World().GetTime().SetTimeScale(0.0f);
  Step(100);
  EXPECT_TRUE(events.empty());
  World().GetTime().SetTimeScale(1.0f);
  Step(20);
  EXPECT_EQ(calledIn, 130);
  Step(15);
  EXPECT_EQ(completedIn, 145);
  EXPECT_EQ(events, (std::vector<std::string>{"callback", "complete"}));
}

TEST_F(SequenceTest, LongIntervalEndsOnTheExactFrame) {
  long calledIn = 0;
  Sequence().AppendInterval(12.5).AppendCallback([&] { calledIn = Frame(); });
  // 12.5 s is 750 frames. Adding up that many steps of a sixtieth gathers rounding error, which
  // must not move the callback a frame early or late.
  Step(749);
  EXPECT_EQ(calledIn, 0);
  Step();
  EXPECT_EQ(calledIn, 750);
}

TEST_F(SequenceTest, RealTimeSequenceIgnoresTheTimeScale) {
  int called = 0;
  World().GetTime().SetTimeScale(0.0f);
  // The switch to real time comes after the items and still governs them; at scale zero the
  // interval would otherwise never end.
  Sequence().AppendInterval(0.5).AppendCallback([&] { ++called; }).SetUpdate(true);
  Step(30);
  EXPECT_EQ(called, 1);
}

TEST_F(SequenceTest, SeveralItemsCanEndInOneLongFrame) {
  std::vector<int> order;
  Sequence()
      .AppendInterval(0.1)
      .AppendCallback([&] { order.push_back(1); })
      .AppendInterval(0.1)
      .AppendCallback([&] { order.push_back(2); })
      .AppendInterval(5.0)
      .AppendCallback([&] { order.push_back(3); });
  // One step of a full second passes the ends at 0.1 and 0.2 s, so both callbacks run in it. The
  // remaining 0.8 s must count towards the 5 s interval: 0.8 + 4.2 = 5.0, and without that carry
  // the second step would fall short.
  World().Step(1.0);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  World().Step(4.2);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(SequenceTest, AppendedTweensRunInTurnFromWhereThePreviousEnded) {
  auto& t = Make().GetTransform();
  std::vector<std::string> events;
  Tween first = LocalMove(t, {1, 0, 0}, 0.5).SetEase(Ease::Linear).OnComplete([&] { events.push_back("first"); });
  // The start is read when the tween's turn comes, not here. Half way it is therefore at {1, 1,
  // 0}; a start read now, at the origin, would give {0.5, 1, 0}.
  Tween second = LocalMove(t, {1, 2, 0}, 0.5).SetEase(Ease::Linear).OnComplete([&] { events.push_back("second"); });
  Sequence().Append(first).AppendCallback([&] { events.push_back("between"); }).Append(second).OnComplete([&] {
    events.push_back("sequence");
  });
  Step(15);
  tween_test::ExpectVec(t.GetLocalPosition(), {0.5f, 0, 0});  // the second one waits
  // The first tween ends on this frame, and the callback after it runs in the same frame, after
  // the tween's own completion callback.
  Step(15);
  ExpectSameBits(t.GetLocalPosition(), {1, 0, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"first", "between"}));
  Step(15);
  tween_test::ExpectVec(t.GetLocalPosition(), {1, 1, 0});  // started from the first one's end
  Step(15);
  ExpectSameBits(t.GetLocalPosition(), {1, 2, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"first", "between", "second", "sequence"}));
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(SequenceTest, OwnerGoneStopsTheSequenceAndItsTweensSilently) {
  engine::LogCapture log;
  auto& owner = Make("Owner");
  auto& t = Make("Target").GetTransform();
  int called = 0;
  // The owner and the moved object are different, so the move can stop only because its sequence
  // does.
  Sequence(owner).Append(LocalMove(t, {1, 0, 0}, 0.5)).AppendCallback([&] { ++called; }).OnComplete([&] { ++called; });
  Step(10);
  World().Destroy(owner);
  Step(60);
  EXPECT_EQ(called, 0);
  // The target still exists but stays part way: the tween does not go on alone once its sequence
  // is gone.
  EXPECT_LT(t.GetLocalPosition().x, 1.0f);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SequenceTest, ItemWhoseTargetIsGoneIsSkipped) {
  auto& doomed = Make("Doomed");
  long calledIn = 0;
  // Destruction takes effect at the end of the next frame, so the item is skipped in frame 2. The
  // callback follows at once in that frame instead of waiting for frame 30.
  Sequence().Append(LocalMove(doomed.GetTransform(), {1, 0, 0}, 0.5)).AppendCallback([&] { calledIn = Frame(); });
  World().Destroy(doomed);
  Step(3);
  EXPECT_EQ(calledIn, 2);
}

TEST_F(SequenceTest, KillStopsItsTweensToo) {
  auto& t = Make().GetTransform();
  int called = 0;
  Tween move = LocalMove(t, {1, 0, 0}, 0.5);
  TweenSequence seq = Sequence().Append(move).AppendCallback([&] { ++called; });
  Step(5);
  seq.Kill();
  EXPECT_FALSE(seq.IsActive());
  // The handle of an appended tween goes dead together with the sequence.
  EXPECT_FALSE(move.IsActive());
  Step(60);
  EXPECT_EQ(called, 0);
}

TEST_F(SequenceTest, MisuseIsAProgrammerError) {
  auto& t = Make().GetTransform();
  Tween move = LocalMove(t, {1, 0, 0}, 0.5);
  TweenSequence a = Sequence().Append(move);
  // A tween belongs to one sequence at most, so adding it to a second one throws.
  EXPECT_THROW(Sequence().Append(move), engine::EngineError);
  testing_support::TestWorld other;
  // Each world advances its own tweens; a tween from another world is refused.
  Tween foreign = LocalMove(other->CreateObject("Foreign").GetTransform(), {1, 0, 0}, 0.5);
  EXPECT_THROW(a.Append(foreign), engine::EngineError);
}

TEST_F(SequenceTest, EmptySequenceCompletesOnTheFirstAdvance) {
  int completed = 0;
  // An empty sequence does not complete while it is being built, which leaves time to attach the
  // completion callback.
  Sequence().OnComplete([&] { ++completed; });
  EXPECT_EQ(completed, 0);
  Step();
  EXPECT_EQ(completed, 1);
}

}  // namespace
