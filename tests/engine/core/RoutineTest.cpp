/*
 * Runs coroutines on components in a test world and checks on which step they resume. A test hands
 * a coroutine to StartRoutine, moves time on with Step or StepSeconds, and then reads what the
 * body has recorded so far. The waits covered are game time, real time, a condition and the next
 * frame. Stopping is tested by deactivating the object, from outside and from within the routine,
 * and the world's count of routines shows that none is left behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

class Ticker : public engine::Component {
 public:
  std::vector<std::string> steps;

  engine::Routine WaitThenMark(double seconds) {
    steps.push_back("begin");
    co_await engine::WaitForSeconds{seconds};
    steps.push_back("after wait");
  }
  engine::Routine Typing(int characters, double each) {
    for (int i = 0; i < characters; ++i) {
      // Recorded before the wait, so the first character lands on the frame of the start call
      // itself.
      steps.push_back(std::to_string(GetWorld().GetTime().FrameCount()));
      co_await engine::WaitForSeconds{each};
    }
  }
  engine::Routine UntilFlag(bool* flag) {
    // The condition copies the pointer, not the bool, so it sees later changes; the bool has to
    // outlive the wait.
    co_await engine::WaitUntil{[flag] { return *flag; }};
    steps.push_back("flag seen");
  }
  engine::Routine RealTime(double seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    steps.push_back("real done");
  }
};

class Routines : public ::testing::Test {
 protected:
  testing_support::TestWorld w;
  Ticker& ticker = w->CreateObject("T").AddComponent<Ticker>();
};

TEST_F(Routines, FirstStepRunsInsideTheStartCallAndWaitsCountGameTime) {
  ticker.StartRoutine(ticker.WaitThenMark(0.5));
  EXPECT_EQ(ticker.steps, std::vector<std::string>{"begin"});
  // Thirty steps make up the 0.5 seconds, so after 29 the routine must still be waiting.
  w.Step(29);
  EXPECT_EQ(ticker.steps.size(), 1u);
  w.Step(1);
  EXPECT_EQ(ticker.steps.back(), "after wait");
}

TEST_F(Routines, CharactersAtAFixedPaceLandOnExactFrames) {
  w.Step();  // frame 1
  ticker.StartRoutine(ticker.Typing(4, 0.05));
  // At 60 steps a second, 0.05 seconds is 3 frames: from frame 1 the marks fall on 1, 4, 7 and 10.
  // The twelve steps reach frame 13, which adds no fifth mark.
  w.Step(12);
  EXPECT_EQ(ticker.steps, (std::vector<std::string>{"1", "4", "7", "10"}));
}

TEST_F(Routines, GameTimeWaitsStandStillAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
  ticker.StartRoutine(ticker.WaitThenMark(0.1));
  ticker.StartRoutine(ticker.RealTime(0.1));
  // Both waits have begun by now. The 5 seconds that follow finish the real-time wait of 0.1
  // seconds and add nothing to the game-time one.
  w->GetTime().SetTimeScale(0.0f);
  w.StepSeconds(5.0);
  EXPECT_EQ(ticker.steps, (std::vector<std::string>{"begin", "real done"}));
  w->GetTime().SetTimeScale(1.0f);
  w.StepSeconds(0.2);
  EXPECT_EQ(ticker.steps.back(), "after wait");
}

TEST_F(Routines, StopWithTheObjectsDeactivationButNotTheComponentsDisable) {
  bool flag = false;
  ticker.StartRoutine(ticker.UntilFlag(&flag));
  ticker.SetEnabled(false);
  w.Step();
  flag = true;
  w.Step();
  EXPECT_EQ(ticker.steps, std::vector<std::string>{"flag seen"}) << "a disabled component keeps its routines";

  flag = false;
  ticker.SetEnabled(true);
  ticker.StartRoutine(ticker.UntilFlag(&flag));
  // Going off and on again without a step between is enough to drop the routine. The single entry
  // expected below is the one from the first half.
  ticker.GetGameObject().SetActive(false);
  ticker.GetGameObject().SetActive(true);
  flag = true;
  w.Step(3);
  EXPECT_EQ(ticker.steps.size(), 1u) << "a deactivated object's routines never resume";
  EXPECT_EQ(w->Routines().Count(), 0u);
}

TEST_F(Routines, StartOnAnInactiveObjectIsRefusedWithAnError) {
  ticker.GetGameObject().SetActive(false);
  engine::LogCapture log;
  // An id of 0 means nothing was started. Creating the coroutine runs none of its body, so "begin"
  // is not recorded either.
  EXPECT_EQ(ticker.StartRoutine(ticker.WaitThenMark(1.0)), 0u);
  EXPECT_TRUE(ticker.steps.empty());
  EXPECT_TRUE(log.HasErrors());
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
  struct SelfStopper : engine::Component {
    int after = 0;
    engine::Routine Run() {
      co_await engine::NextFrame{};
      // The body is not cut off here: it runs on to the next co_await, which makes after 1, and is
      // not resumed for the second increment.
      GetGameObject().SetActive(false);
      ++after;
      co_await engine::NextFrame{};
      ++after;
    }
  };
  auto& s = w->CreateObject("S").AddComponent<SelfStopper>();
  s.StartRoutine(s.Run());
  w.Step(3);
  EXPECT_EQ(s.after, 1);
  EXPECT_EQ(w->Routines().Count(), 0u);
}

}  // namespace

namespace {

// A condition that reads what the routine owns (a parameter holding a shared pointer):
// captured by reference, it lives in the routine's frame while the routine waits.
class Holder : public engine::Component {
 public:
  int seen = 0;
  engine::Routine WaitOn(std::shared_ptr<int> value) {
    co_await engine::WaitUntil{[&value] { return *value > 0; }};
    seen = *value;
  }
};

TEST(RoutineWaits, AConditionOverStateTheRoutineOwnsIsSafe) {
  testing_support::TestWorld w;
  auto& holder = w->CreateObject("H").AddComponent<Holder>();
  auto value = std::make_shared<int>(0);
  holder.StartRoutine(holder.WaitOn(value));
  w.Step(2);
  // One owner is the test's own pointer, the other the parameter kept in the waiting routine's
  // frame.
  EXPECT_EQ(value.use_count(), 2);
  *value = 5;
  w.Step();
  EXPECT_EQ(holder.seen, 5);
  EXPECT_EQ(value.use_count(), 1) << "the finished routine released its frame";
}

}  // namespace
