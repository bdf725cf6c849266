/*
 * Drives the house level's timer through world steps and checks what its end does to objects,
 * texts, hints, the canvas and the two parents. A test builds a House, changes fields, calls Wake,
 * may set the level or the objective index, and then enables the timer with ShowTimer. The next
 * step is the timer's first frame, which sets it running. RunToEnd or hand-written stepping
 * carries it to the end, and the test then reads the fixture's members and the captured log.
 * ReferenceManager::CurrentLevel is static, so tests which need a certain level assign it after
 * Wake; the others run with what the fixture leaves there.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "HouseFixture.h"

namespace {

using house_test::House;

// The mother's lines in the order they must appear. The pilot tests index this array by line
// number, so its order and its length of four belong to their loops.
const char* const kLines[] = {"Henry? Is that you?", "Why is the TV on...?", "Oh! That's my favorite show!",
                              "Let's watch it... I'll bring the snacks!"};

// Shows the timer panel and the timer's object, as the countdown start and the resume do.
void ShowTimer(House& h) {
  h.timerPanel.SetActive(true);
  h.timerObject.SetActive(true);
}

// Runs the countdown to its end; false when it did not end within `seconds`.
bool RunToEnd(House& h, double seconds = 5.0) {
  // The timer's first frame is what sets timerIsRunning. Without this step the condition below
  // could hold at once and report an end that never took place.
  h.w.Step();
  return h.w->StepUntil([&] { return !h.timer.timerIsRunning; }, seconds);
}

TEST(TimerDisplay, MinutesAndWholeSecondsPaddedToTwoDigits) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // Seconds are cut, not rounded: 59.999 still shows 00:59, and 75.5 becomes 75, so 01:15.
  // Negative values and NaN show 00:00. Minutes have no upper width, as in 100:00 for 6000. The
  // largest float comes out as 1e15 seconds: 16666666666666 * 60 + 40.
  const Case cases[] = {
      {10.0f, "00:10"},  {9.99f, "00:09"}, {75.5f, "01:15"},  {-0.01f, "00:00"}, {-75.0f, "00:00"},
      {0.0f, "00:00"},   {0.999f, "00:00"}, {59.999f, "00:59"}, {60.0f, "01:00"},  {3599.5f, "59:59"},
      {6000.0f, "100:00"}, {std::numeric_limits<float>::quiet_NaN(), "00:00"},
      {std::numeric_limits<float>::max(), "16666666666666:40"},
  };
  for (const Case& c : cases) EXPECT_EQ(Timer::FormatTime(c.seconds), c.shown) << c.seconds;
}

// Steps frame by frame instead of calling RunToEnd, because the check needs the value from before
// the ending frame: that frame must begin with the time already at or below zero.
TEST(Timer, CountsDownAndEndsOnTheFrameAfterReachingZero) {
  House h;
  h.Wake();
  ReferenceManager::CurrentLevel = static_cast<Level>(5);  // a level without an ending of its own
  // Both are hidden so that finding them active later can only be the work of the timer's end.
  h.inventoryObject.SetActive(false);
  h.inventoryBarObject.SetActive(false);
  // The first frame, with game time frozen, shows the starting value.
  h.w->GetTime().SetTimeScale(0.0f);
  ShowTimer(h);
  h.w.Step();
  EXPECT_TRUE(h.timer.timerIsRunning);
  EXPECT_EQ(h.timerText.text, "00:10");
  // The exact comparison holds because no game time passed in the frozen frame, although the timer
  // is already running.
  EXPECT_EQ(h.timer.timeRemaining, 10.0f);
  h.w->GetTime().SetTimeScale(1.0f);

  // Frames are numbered from 1, so 0 means "not yet" in both counters.
  int reachedZero = 0;
  int ended = 0;
  // Ten seconds at 60 frames per second take about 600 frames. The bound of 700 turns a timer that
  // never ends into a failed check below instead of an endless loop.
  for (int frame = 1; frame <= 700 && ended == 0; ++frame) {
    const float before = h.timer.timeRemaining;
    h.w.Step();
    if (!h.timer.timerIsRunning) {
      ended = frame;
      EXPECT_LE(before, 0.0f);
      break;
    }
    EXPECT_FALSE(h.inventoryObject.ActiveSelf()) << "no end before frame " << frame;
    // With whole seconds cut, the display reads 00:00 through the last second while the timer is
    // still running.
    if (h.timer.timeRemaining < 1.0f) {
      EXPECT_EQ(h.timerText.text, "00:00") << h.timer.timeRemaining;
    }
    if (reachedZero == 0 && h.timer.timeRemaining <= 0.0f) reachedZero = frame;
  }
  // Subtracting 1/60 s in float can cross zero a frame early or late, so 599 to 601 pass. The end
  // must still fall on exactly the next frame.
  EXPECT_NEAR(reachedZero, 600, 1);
  EXPECT_EQ(ended, reachedZero + 1);
  // The last subtraction may leave a small negative value; the end replaces it with exactly zero.
  EXPECT_EQ(h.timer.timeRemaining, 0.0f);
  EXPECT_EQ(h.timerText.text, "00:00");
  // Any other level only shows the two inventory objects.
  EXPECT_TRUE(h.inventoryObject.ActiveSelf());
  EXPECT_TRUE(h.inventoryBarObject.ActiveSelf());
  EXPECT_FALSE(h.keyObject.ActiveSelf());
  EXPECT_TRUE(h.timerObject.ActiveSelf());
  // The end runs once.
  h.inventoryObject.SetActive(false);
  // A second end within these 30 frames would show the object again.
  h.w.Step(30);
  EXPECT_FALSE(h.inventoryObject.ActiveSelf());
}

TEST(Timer, CountingUpGrowsTheDisplayAndNeverEnds) {
  House h;
  h.timer.isCountdown = false;
  // The start puts the readings about a tenth of a second past a whole second: 58.5 + 0.6 = 59.1,
  // then 60.1, then 120.1. A frame more or less, about 0.017 s, cannot change the text.
  h.timer.timeRemaining = 58.5f;
  h.Wake();
  ReferenceManager::CurrentLevel = static_cast<Level>(5);
  h.inventoryObject.SetActive(false);
  ShowTimer(h);
  h.w.StepSeconds(0.6);
  EXPECT_EQ(h.timerText.text, "00:59");
  h.w.StepSeconds(1.0);
  EXPECT_EQ(h.timerText.text, "01:00");
  h.w.StepSeconds(60.0);
  EXPECT_EQ(h.timerText.text, "02:00");
  EXPECT_TRUE(h.timer.timerIsRunning);
  EXPECT_FALSE(h.inventoryObject.ActiveSelf()) << "no end";
}

// The end branches on whether the pickable manager holds the key item. With it the level moves on
// to the car; without it the canvas goes to Caught and the stopped timer stays on screen.
TEST(Timer, WexhollowEndDependsOnTheCarriedKey) {
  for (bool carried : {true, false}) {
    SCOPED_TRACE(carried ? "key carried" : "key not carried");
    House h;
    h.timer.timeRemaining = 0.5f;
    h.Wake();
    ReferenceManager::CurrentLevel = Level::Wexhollow;
    // Puts the key straight into the carried list, so none of the pick-up handling takes part in
    // the result.
    if (carried) h.pickableManager.interactables.push_back(engine::Ref<IInteractable>(h.keyItem.AsRef<Pickables>()));
    h.bannerAnimator.SetBool("instruction", true);
    // Kept from before the end, because the end may overwrite entry 6 of the level's list.
    engine::Outline* hint6 = h.hints[6];
    EXPECT_TRUE(h.dogSource.IsPlaying());
    // The father must first be at the TV, or the later change to AtDog would prove nothing about
    // the timer.
    h.w.Step();
    ASSERT_EQ(h.dad.currentState, DadAi::DadState::WatchingTV);
    h.portal.SetActive(false);

    engine::LogCapture log;
    ShowTimer(h);
    // No step lies between ShowTimer and these two checks, so the father and the portal must
    // change while the object is being enabled, not on the timer's first frame.
    EXPECT_EQ(h.dad.currentState, DadAi::DadState::AtDog) << "enabling the timer sends the father to the dog";
    EXPECT_TRUE(h.portal.ActiveSelf());
    ASSERT_TRUE(RunToEnd(h));

    // In both outcomes the dog falls silent and the father starts from the dog.
    EXPECT_FALSE(h.dogObject.ActiveSelf());
    EXPECT_FALSE(h.dogSource.IsPlaying());
    EXPECT_EQ(h.dad.currentState, DadAi::DadState::ReturningToTV);
    EXPECT_EQ(log.Count("Dad teleported to dog & started walking back to TV."), 1);
    EXPECT_TRUE(h.inventoryObject.ActiveSelf());
    EXPECT_TRUE(h.inventoryBarObject.ActiveSelf());
    EXPECT_EQ(h.timer.timeRemaining, 0.0f);

    if (carried) {
      EXPECT_FALSE(h.bannerAnimator.GetBool(Timer::Instruction));
      EXPECT_TRUE(h.carCheckPoint.ActiveSelf());
      EXPECT_EQ(h.level.levelHintObjects[6].Get(), h.hints[7]) << "the current objective's hint now shows the car";
      // Entry 7 is copied, not moved, so both entries now refer to the same hint.
      EXPECT_EQ(h.level.levelHintObjects[7].Get(), h.hints[7]);
      EXPECT_FALSE(h.timerObject.ActiveSelf());
      EXPECT_EQ(h.canvas.currentState, CanvasStates::Objectives);
      EXPECT_EQ(h.objectivePanel.currentObjective, "Its time for Match lets head to the car!");
      EXPECT_TRUE(h.caughtText.text.empty());
    } else {
      // Without the key the banner flag, the checkpoint and the hint entry keep the values they
      // had before the end.
      EXPECT_TRUE(h.bannerAnimator.GetBool("instruction"));
      EXPECT_FALSE(h.carCheckPoint.ActiveSelf());
      EXPECT_EQ(h.level.levelHintObjects[6].Get(), hint6);
      EXPECT_TRUE(h.timerObject.ActiveSelf()) << "stopped at 00:00";
      EXPECT_EQ(h.timerText.text, "00:00");
      EXPECT_EQ(h.caughtText.text, "OBJECTIVE INCOMPLETE!");
      EXPECT_EQ(h.canvas.currentState, CanvasStates::Caught);
    }
  }
}

TEST(Timer, WexhollowWithAShortHintListStillEnds) {
  House h;
  h.timer.timeRemaining = 0.2f;
  // Seven entries make 6 the last valid index, so there is no entry 7 to copy. The end must log
  // that below error level and still carry out its other steps.
  h.level.levelHintObjects.resize(7);
  h.Wake();
  ReferenceManager::CurrentLevel = Level::Wexhollow;
  h.pickableManager.interactables.push_back(engine::Ref<IInteractable>(h.keyItem.AsRef<Pickables>()));
  engine::LogCapture log;
  ShowTimer(h);
  ASSERT_TRUE(RunToEnd(h));
  EXPECT_EQ(h.level.levelHintObjects[6].Get(), h.hints[6]);
  EXPECT_EQ(log.Count("Timer: the level has no car hint (hint entry 7); hint entry 6 is left as it is"), 1);
  EXPECT_FALSE(log.HasErrors());
  EXPECT_TRUE(h.carCheckPoint.ActiveSelf());
  EXPECT_EQ(h.dad.currentState, DadAi::DadState::ReturningToTV);
}

TEST(Timer, PilotEndSendsTheMotherToTheTvAndPlaysHerFourLines) {
  House h;
  h.timer.timeRemaining = 0.5f;
  h.Wake();
  // The index stays at 6 while the dialogue runs and becomes 7 in the routine's last step.
  h.level.currentObjectiveIndex = 6;
  h.bannerAnimator.SetBool("instruction", true);
  h.dialogueText.text = "left over";
  ShowTimer(h);
  // These are RunToEnd's two halves written out, so that the cleared dialogue can be checked
  // between them.
  h.w.Step();
  EXPECT_TRUE(h.dialogueText.text.empty()) << "the first frame clears the dialogue";
  engine::LogCapture log;
  ASSERT_TRUE(h.w->StepUntil([&] { return !h.timer.timerIsRunning; }, 5.0));

  EXPECT_TRUE(h.keyObject.ActiveSelf());
  EXPECT_FALSE(h.bannerAnimator.GetBool(Timer::Instruction));
  EXPECT_EQ(h.mom.currentState, MomAi::MomState::Distracted);
  EXPECT_TRUE(h.mom.isWalkingToTV);
  EXPECT_EQ(log.Count("Mom heard the loud TV!"), 1);
  EXPECT_FALSE(h.portal.ActiveSelf());
  EXPECT_EQ(h.dialogueText.text, kLines[0]) << "the first line shows in the frame of the end";

  // The lines follow 2 s apart, with both inventory objects visible throughout.
  for (int line = 0; line < 4; ++line) {
    // The lines change at 0, 2, 4 and 6 s after the end. Sampling at 1, 3, 5 and 7 s lands in the
    // middle of each one, away from the moment of change.
    h.w.StepSeconds(line == 0 ? 1.0 : 2.0);
    EXPECT_EQ(h.dialogueText.text, kLines[line]);
    EXPECT_TRUE(h.inventoryObject.ActiveSelf());
    EXPECT_TRUE(h.inventoryBarObject.ActiveSelf());
    EXPECT_TRUE(h.timerObject.ActiveSelf());
  }
  // This goes from 7 s to 9 s. The last line's wait is over at 8 s, and the routine then clears
  // the text, hides the timer and moves the objective on.
  h.w.StepSeconds(2.0);
  EXPECT_TRUE(h.dialogueText.text.empty());
  EXPECT_FALSE(h.timerObject.ActiveSelf());
  EXPECT_EQ(h.level.currentObjectiveIndex, 7);
  EXPECT_EQ(h.objectivePanel.currentObjective, "Find the gate key");
  EXPECT_FALSE(log.HasErrors());
}

TEST(Timer, DialogueReadsItsDelayPerLineAndStopsWhenItsObjectIsHidden) {
  House h;
  h.timer.timeRemaining = 0.5f;
  h.Wake();
  h.level.currentObjectiveIndex = 6;
  ShowTimer(h);
  ASSERT_TRUE(RunToEnd(h));
  ASSERT_EQ(h.dialogueText.text, kLines[0]);
  // The first wait keeps the 2 s it began with; the later lines use the new value.
  h.timer.dialogueDelay = 0.5f;
  // 1.9 s is just short of the first wait. At 2.1 s the second line is up, and its own wait of 0.5
  // s is over at about 2.5 s, so the third line shows at 2.6 s.
  h.w.StepSeconds(1.9);
  EXPECT_EQ(h.dialogueText.text, kLines[0]);
  h.w.StepSeconds(0.2);
  EXPECT_EQ(h.dialogueText.text, kLines[1]);
  h.w.StepSeconds(0.5);
  EXPECT_EQ(h.dialogueText.text, kLines[2]);

  // Hidden before the last line's wait is over: the routine ends without its last step.
  engine::LogCapture log;
  h.timerObject.SetActive(false);
  h.w.StepSeconds(3.0);
  // Enabling the object again does not resume the routine. Three seconds would be ample for the
  // 0.5 s waits still open, yet text and index stay put.
  h.timerObject.SetActive(true);
  h.w.StepSeconds(3.0);
  EXPECT_EQ(h.dialogueText.text, kLines[2]);
  EXPECT_EQ(h.level.currentObjectiveIndex, 6);
  EXPECT_TRUE(h.timerObject.ActiveSelf());
  EXPECT_FALSE(h.timer.timerIsRunning);
  EXPECT_FALSE(log.HasErrors());
}

TEST(Timer, PilotEndAfterTheMotherCaughtTheBoyOnlyShowsTheInventory) {
  House h;
  h.timer.timeRemaining = 0.5f;
  h.Wake();
  h.level.currentObjectiveIndex = 6;
  // With this flag set, the pilot ending leaves out the key, the banner change, the mother and the
  // dialogue.
  h.mom.boyCaught = true;
  h.bannerAnimator.SetBool("instruction", true);
  h.inventoryObject.SetActive(false);
  h.inventoryBarObject.SetActive(false);
  engine::LogCapture log;
  ShowTimer(h);
  ASSERT_TRUE(RunToEnd(h));
  EXPECT_TRUE(h.inventoryObject.ActiveSelf());
  EXPECT_TRUE(h.inventoryBarObject.ActiveSelf());
  EXPECT_FALSE(h.keyObject.ActiveSelf());
  EXPECT_TRUE(h.bannerAnimator.GetBool("instruction"));
  EXPECT_EQ(h.mom.currentState, MomAi::MomState::Idle);
  EXPECT_EQ(log.Count("Mom heard the loud TV!"), 0);
  EXPECT_TRUE(h.portal.ActiveSelf());
  // Four lines of 2 s would be over after 8 s, so 9 s also covers the routine's last step, which
  // would have hidden the timer and raised the index.
  h.w.StepSeconds(9.0);
  EXPECT_TRUE(h.dialogueText.text.empty());
  EXPECT_TRUE(h.timerObject.ActiveSelf());
  EXPECT_EQ(h.level.currentObjectiveIndex, 6);
}

TEST(Timer, ReenablingInWexhollowPutsTheFatherAtTheDogWithoutRestarting) {
  House h;
  h.Wake();
  ReferenceManager::CurrentLevel = Level::Wexhollow;
  ShowTimer(h);
  h.w.Step(30);
  ASSERT_TRUE(h.timer.timerIsRunning);
  h.timerObject.SetActive(false);
  // Cleared by hand so that a restart would show as the flag turning true again. The text "kept"
  // does the same for the clearing of the dialogue.
  h.timer.timerIsRunning = false;
  h.dad.currentState = DadAi::DadState::WatchingTV;
  h.portal.SetActive(false);
  h.dialogueText.text = "kept";
  // The later comparison is exact, because a timer that is not running must not subtract anything.
  const float remaining = h.timer.timeRemaining;

  h.timerObject.SetActive(true);
  EXPECT_EQ(h.dad.currentState, DadAi::DadState::AtDog);
  EXPECT_TRUE(h.portal.ActiveSelf());
  h.w.Step(30);
  EXPECT_FALSE(h.timer.timerIsRunning) << "the first-frame steps do not run again";
  EXPECT_EQ(h.dialogueText.text, "kept");
  EXPECT_EQ(h.timer.timeRemaining, remaining);
}

}  // namespace
