/*
 * Checks that input handed to the input system reaches the static queries when the next frame
 * starts. Tests write through the system of a test world, step that world, and read back through
 * the static calls, which answer for the world that is current. The touch and mouse tests run a
 * table of frames through one world, so a row's result depends on the rows before it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"
#include "support/TestWorld.h"

namespace {

using engine::Input;
using engine::InputSystem;
using engine::Touch;
using engine::TouchPhase;
using engine::TouchPoint;

// The phase's number picks its name, so the table must keep the order of TouchPhase. Coordinates
// are cut to whole numbers toward zero, so a move of 0.5 would print as 0.
std::string Describe(const Touch& t) {
  static const char* const kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
  return std::to_string(t.fingerId) + " " + kPhases[static_cast<int>(t.phase)] + " (" + std::to_string(int(t.position.x)) + "," +
         std::to_string(int(t.position.y)) + ") d(" + std::to_string(int(t.deltaPosition.x)) + "," +
         std::to_string(int(t.deltaPosition.y)) + ")";
}

// Keeps the index order of the touches, which the expected lists rely on.
std::vector<std::string> FrameTouches() {
  std::vector<std::string> out;
  for (int i = 0; i < Input::TouchCount(); ++i) out.push_back(Describe(Input::GetTouch(i)));
  return out;
}

TEST(InputTest, TouchPhasesFollowWhatIsHeldFromFrameToFrame) {
  struct Frame {
    std::optional<std::vector<TouchPoint>> hold;  // nullopt: change nothing
    bool cancel;
    std::vector<std::string> expected;
  };
  // An empty list lifts all fingers, while nullopt leaves them as they are. Finger 0 going from
  // (10,10) to (15,10) gives Moved with d(5,0), and holding it there gives Stationary with d(0,0).
  // Row four lists finger 1 first, yet finger 0 is still expected ahead of it. A lifted finger
  // shows as Ended for one frame at its last position.
  const std::vector<Frame> frames = {
      {std::vector<TouchPoint>{{0, {10, 10}}}, false, {"0 Began (10,10) d(0,0)"}},
      {std::nullopt, false, {"0 Stationary (10,10) d(0,0)"}},
      {std::vector<TouchPoint>{{0, {15, 10}}}, false, {"0 Moved (15,10) d(5,0)"}},
      {std::vector<TouchPoint>{{1, {50, 60}}, {0, {15, 10}}}, false, {"0 Stationary (15,10) d(0,0)", "1 Began (50,60) d(0,0)"}},
      {std::vector<TouchPoint>{{1, {48, 70}}}, false, {"0 Ended (15,10) d(0,0)", "1 Moved (48,70) d(-2,10)"}},
      {std::nullopt, false, {"1 Stationary (48,70) d(0,0)"}},
      {std::nullopt, true, {"1 Canceled (48,70) d(0,0)"}},
      {std::nullopt, false, {}},
      // The same finger pressed again after it ended begins anew.
      {std::vector<TouchPoint>{{0, {1, 2}}}, false, {"0 Began (1,2) d(0,0)"}},
      {std::vector<TouchPoint>{}, false, {"0 Ended (1,2) d(0,0)"}},
  };
  testing_support::TestWorld w;
  auto& input = w->GetSystem<InputSystem>();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i + 1);
    if (frames[i].hold) input.SetTouches(*frames[i].hold);
    if (frames[i].cancel) input.CancelTouches();
    // Nothing changes before the frame starts.
    if (i > 0) {
      // The new touches are set but the world has not stepped, so the previous row's result must
      // still be readable.
      EXPECT_EQ(FrameTouches(), frames[i - 1].expected);
    }
    w.Step();
    EXPECT_EQ(FrameTouches(), frames[i].expected);
  }
}

TEST(InputTest, MouseDownAndUpHoldForOneFrameEach) {
  struct Frame {
    std::optional<bool> set;
    bool held, down, up;
  };
  // Press, keep, release, idle, press again: the down and up flags show in the frame of the change
  // and are gone in the next, while `held` lasts.
  const Frame frames[] = {
      {true, true, true, false},  {std::nullopt, true, false, false}, {false, false, false, true},
      {std::nullopt, false, false, false}, {true, true, true, false},
  };
  testing_support::TestWorld w;
  auto& input = w->GetSystem<InputSystem>();
  int frame = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(testing::Message() << "frame " << ++frame);
    if (f.set) input.SetMouseButton(0, *f.set);
    w.Step();
    EXPECT_EQ(Input::GetMouseButton(0), f.held);
    EXPECT_EQ(Input::GetMouseButtonDown(0), f.down);
    EXPECT_EQ(Input::GetMouseButtonUp(0), f.up);
    EXPECT_FALSE(Input::GetMouseButton(1));
  }
  // A click between two frames is never seen.
  input.SetMouseButton(1, true);
  input.SetMouseButton(1, false);
  w.Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButtonUp(1));
}

TEST(InputTest, PositionAndAxesApplyAtTheNextFrameAndStay) {
  testing_support::TestWorld w;
  auto& input = w->GetSystem<InputSystem>();
  // An axis that nobody has set reads as zero instead of failing.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  input.SetMousePosition({320, 240});
  input.SetAxis("Horizontal", -0.5f);
  EXPECT_EQ(Input::MousePosition(), glm::vec2(0, 0));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  w.Step();
  EXPECT_EQ(Input::MousePosition(), glm::vec2(320, 240));
  EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  w.Step(3);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
}

TEST(InputTest, StaticAccessReadsTheCurrentWorld) {
  testing_support::TestWorld first;
  first->GetSystem<InputSystem>().SetMouseButton(0, true);
  first.Step();
  EXPECT_TRUE(Input::GetMouseButton(0));
  {
    testing_support::TestWorld second;  // current while it lives; no input system yet
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), engine::EngineError);
  }
  // The end of the inner world makes the first one current again, with its button still held.
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST(InputTest, BadQueriesThrowAndDuplicateFingersWarn) {
  testing_support::TestWorld w;
  auto& input = w->GetSystem<InputSystem>();
  // Reading and writing must both refuse a button number out of range.
  for (int button : {-1, 3}) {
    EXPECT_THROW(Input::GetMouseButton(button), engine::EngineError);
    EXPECT_THROW(input.SetMouseButton(button, true), engine::EngineError);
  }
  // Opened after the throwing calls, so the exact list below holds just what the doubled finger
  // logs.
  engine::LogCapture log;
  // The first entry wins: finger 0 begins at (1,1), and (9,9) is dropped with a warning. That
  // leaves one touch, so index 1 is out of range and throws.
  input.SetTouches({{0, {1, 1}}, {0, {9, 9}}});
  w.Step();
  EXPECT_EQ(FrameTouches(), std::vector<std::string>{"0 Began (1,1) d(0,0)"});
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"finger 0 is held twice; its second position is ignored"});
  EXPECT_THROW(input.GetTouch(1), engine::EngineError);
}

}  // namespace
