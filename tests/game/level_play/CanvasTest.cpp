/*
 * Drives the gameplay canvas, objective panel, banner and countdown through the Flow fixture and
 * checks what the player would see at chosen frames. Tests act on a fresh Flow, step the world by
 * a counted number of frames or seconds, then read the shown panels, label text, fired animator
 * triggers or the hint button's scale. Timing ties them together: typing waits on game time, the
 * banner on real time, and a frame is a sixtieth of a second. The expected frame counts hold only
 * while the typing speed, banner delays and pulse length stay as they are.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "FlowFixture.h"

namespace level_flow_test {
namespace {

// One frame of the test clock, used to stop short of a boundary or between two: 1.0 - 2 * kFrame
// is 58 frames, and 1.0 + kFrame / 2 lies midway between frames 60 and 61.
constexpr double kFrame = 1.0 / 60.0;
const glm::vec3 kUnit(1.0f);

glm::vec3 ButtonScale(Flow& f) { return f.hintButton->GetTransform().GetLocalScale(); }
// Compares exactly, with no tolerance, so a pulse that ended at 0.9999 would not count as back at
// rest.
bool AtUnitScale(Flow& f) { return ButtonScale(f) == kUnit; }

// The list grows over the life of the Flow and is not reset by reading it, so tests compare the
// whole history, not just the latest trigger.
std::vector<std::string> Fired(Flow& f) { return f.bannerAnimator->FiredTriggers(); }

// ---------------------------------------------------------------------------------------
// State switch.

TEST(CanvasStates, ASwitchHidesTheOldPanelAndTheSameStateIsShownAgain) {
  Flow f;
  f.canvas->StateChanger(CanvasStates::Objectives);
  EXPECT_FALSE(f.PanelShown(CanvasStates::Controls));
  EXPECT_TRUE(f.PanelShown(CanvasStates::Objectives));
  EXPECT_EQ(f.canvas->prevState, CanvasStates::Controls);
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Objectives);
  // Slot 4 holds the Objectives panel. The count is taken after the first switch, so the check
  // below measures only what the repeated call adds.
  const int enables = f.panelEnables[4]->enables;

  f.canvas->StateChanger(CanvasStates::Objectives);
  EXPECT_TRUE(f.PanelShown(CanvasStates::Objectives));
  EXPECT_EQ(f.panelEnables[4]->enables, enables + 1) << "hidden and shown again in the same call";
  EXPECT_EQ(f.canvas->prevState, CanvasStates::Objectives);
  EXPECT_EQ(f.ShownPanelCount(), 1);
}

TEST(CanvasStates, AMissingPanelIsReportedAndLeavesTheShownPanelAlone) {
  Flow f;
  // Slots 0 to 4 remain, which still covers Objectives but no longer reaches Resume, so the switch
  // has to throw instead of showing something else.
  f.canvas->AllUiPanel.resize(5);
  EXPECT_THROW(f.canvas->StateChanger(CanvasStates::Resume), engine::EngineError);
  EXPECT_FALSE(f.PanelShown(CanvasStates::Resume));
}

// ---------------------------------------------------------------------------------------
// Objective typing.

TEST(ObjectiveTyping, OneCharacterPerWaitStartingAtOnce) {
  Flow f;
  engine::LogCapture log;
  f.objectivePanel->ShowObjective("abc");
  EXPECT_EQ(f.objectivePanel->currentObjective, "abc");
  EXPECT_EQ(f.objectiveLabel->text, "A");
  // Read again for every character: the wait after "A" is already 0.05 s, the next one
  // takes the new value.
  f.objectivePanel->typingSpeed = 0.25f;
  f.w.Step(2);
  EXPECT_EQ(f.objectiveLabel->text, "A");
  f.w.Step();  // 0.05 s = 3 frames
  EXPECT_EQ(f.objectiveLabel->text, "AB");
  f.w.Step(14);
  EXPECT_EQ(f.objectiveLabel->text, "AB");
  f.w.Step();  // 0.25 s = 15 frames
  EXPECT_EQ(f.objectiveLabel->text, "ABC");
  // Typing logs one "Inside" line per step, here three. The count staying at 3 after another
  // second shows that the typing has ended, and the total of three entries shows that nothing else
  // was logged.
  EXPECT_EQ(log.Count("Inside"), 3);
  f.w.StepSeconds(1.0);
  EXPECT_EQ(log.Count("Inside"), 3);
  EXPECT_EQ(log.Entries().size(), 3u);
}

TEST(ObjectiveTyping, AnEmptyTextOnlyClearsTheLabel) {
  Flow f;
  f.objectiveLabel->text = "OLD";
  engine::LogCapture log;
  // With no character to type, no step runs at all: the old text is gone within the call itself
  // and no "Inside" line appears.
  f.objectivePanel->ShowObjective("");
  EXPECT_EQ(f.objectiveLabel->text, "");
  f.w.Step(5);
  EXPECT_EQ(f.objectiveLabel->text, "");
  EXPECT_EQ(log.Count("Inside"), 0);
}

TEST(ObjectiveTyping, CharactersBeyondAsciiAreNeverSplit) {
  Flow f;
  f.objectivePanel->ShowObjective("café ñ");
  const std::string full = ToUpperCurrentLocale("café ñ");
  // Stops here if upper-casing leaves the accented letters alone, because the expected prefixes
  // below would then fail for a reason that has nothing to do with splitting.
  ASSERT_EQ(full, "CAFÉ Ñ");
  const std::vector<std::string> expected{"C", "CA", "CAF", "CAFÉ", "CAFÉ ", "CAFÉ Ñ"};
  std::vector<std::string> shown{f.objectiveLabel->text};
  // Six characters need five waits of 3 frames, so 15 frames would do and 40 leave room. Sampling
  // after each frame records every text that was visible, so half of a two-byte letter would
  // appear as an extra entry.
  for (int frame = 0; frame < 40; ++frame) {
    f.w.Step();
    if (shown.back() != f.objectiveLabel->text) shown.push_back(f.objectiveLabel->text);
  }
  EXPECT_EQ(shown, expected);
}

TEST(ObjectiveTyping, ACharacterBeyondTheBasicPlaneTakesTwoSteps) {
  // "a", U+1F511 (a surrogate pair in UTF-16), "b": four steps of 3 frames each.
  const std::string key = "\xF0\x9F\x94\x91";
  Flow f;
  engine::LogCapture log;
  f.objectivePanel->ShowObjective("a" + key + "b");
  EXPECT_EQ(f.objectiveLabel->text, "A");
  // The steps fall at frames 0, 3, 6 and 9. Frame 3 shows the whole pair, frame 6 changes nothing
  // visible, and frame 9, reached by 3 + 5 + 1, adds the last letter.
  f.w.Step(3);
  EXPECT_EQ(f.objectiveLabel->text, "A" + key) << "the pair stands whole at once";
  f.w.Step(5);
  EXPECT_EQ(f.objectiveLabel->text, "A" + key) << "its second unit's wait";
  f.w.Step();
  EXPECT_EQ(f.objectiveLabel->text, "A" + key + "B");
  f.w.StepSeconds(1.0);
  EXPECT_EQ(log.Count("Inside"), 4);
}

TEST(ObjectiveTyping, ANewObjectiveStopsTheOlderTyping) {
  Flow f;
  f.objectivePanel->ShowObjective("aaaaaa");
  // Letters appear at frames 0, 3 and 6, so three of the six stand when the second objective
  // arrives. Had the older typing gone on, its remaining letters would mix into the new text.
  f.w.Step(6);
  ASSERT_EQ(f.objectiveLabel->text, "AAA");
  f.objectivePanel->ShowObjective("bb");
  EXPECT_EQ(f.objectiveLabel->text, "B");
  f.w.StepSeconds(1.0);
  EXPECT_EQ(f.objectiveLabel->text, "BB");
  EXPECT_EQ(f.objectivePanel->currentObjective, "bb");
}

TEST(ObjectiveTyping, WaitsOnGameTime) {
  Flow f;
  f.w->GetTime().SetTimeScale(0.0f);
  // The first letter is typed inside the call, before any wait, so it shows even while game time
  // stands still. The wait for the second does not advance until the scale is back at 1.
  f.objectivePanel->ShowObjective("ab");
  f.w.StepSeconds(1.0);
  EXPECT_EQ(f.objectiveLabel->text, "A");
  f.w->GetTime().SetTimeScale(1.0f);
  f.w.Step(3);
  EXPECT_EQ(f.objectiveLabel->text, "AB");
}

// ---------------------------------------------------------------------------------------
// Objective button.

struct PressCase {
  const char* name;
  bool facade;
  int iCountStart;
  std::vector<int> countAfter;  // the interstitial alternation after each press
  std::vector<bool> pulses;     // whether each press pulses the hint button
  std::vector<int> iCountAfter;
};

TEST(ObjectiveButton, RetypesAndAlternatesItsInterstitialAndPulse) {
  // A facade makes the interstitial count alternate between 1 and 0; without one it stays 0. A
  // negative iCount is raised by one per press and holds the pulse back: from -2, two presses end
  // at -1 and 0 without a pulse, and the third, which starts at 0, pulses.
  const PressCase cases[] = {
      {"defaults with a facade", true, 0, {1, 0, 1, 0, 1}, {true, true, true, true, true}, {0, 0, 0, 0, 0}},
      {"no facade", false, 0, {0, 0, 0}, {true, true, true}, {0, 0, 0}},
      {"iCount at -2", false, -2, {0, 0, 0, 0}, {false, false, true, true}, {-1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Flow f;
    if (c.facade) f.AddAdsFacade();
    f.canvas->iCount = c.iCountStart;
    f.objectivePanel->currentObjective = "go upstairs";
    for (std::size_t press = 0; press < c.countAfter.size(); ++press) {
      SCOPED_TRACE("press " + std::to_string(press + 1));
      // Each press has to start from the Controls panel with the button at rest, otherwise the
      // checks after it could pass on what the press before left behind.
      f.canvas->StateChanger(CanvasStates::Controls);
      ASSERT_FALSE(f.canvas->isBlinkNeeded);
      ASSERT_TRUE(AtUnitScale(f));

      f.objectivePanel->ShowObjective();
      EXPECT_EQ(f.canvas->currentState, CanvasStates::Objectives);
      EXPECT_EQ(f.objectiveLabel->text, "G") << "retyped from an empty label";
      EXPECT_EQ(f.objectivePanel->InterstitialCount(), c.countAfter[press]);
      EXPECT_EQ(f.canvas->iCount, c.iCountAfter[press]);
      EXPECT_EQ(f.canvas->isBlinkNeeded, c.pulses[press]);
      // The flag is set during the press, but the scale is read only after a frame has moved it.
      f.w.Step();
      EXPECT_EQ(AtUnitScale(f), !c.pulses[press]);
      // The pulse lasts 5 s. Typing 11 characters takes ten waits of 0.05 s, half a second, so
      // both are finished before the next press.
      f.w.StepSeconds(5.1);  // any pulse is over
      EXPECT_EQ(f.objectiveLabel->text, "GO UPSTAIRS");
    }
    EXPECT_EQ(f.objectivePanel->currentObjective, "go upstairs");
  }
}

TEST(ObjectiveButton, WithoutAFacadeTheAlternationFallsBackToZero) {
  Flow f;
  auto& ads = f.AddAdsFacade();
  f.objectivePanel->ShowObjective();
  ASSERT_EQ(f.objectivePanel->InterstitialCount(), 1);
  // The object is gone once the next frame has run. The count stands at 1 at that point, so the
  // following press shows that it returns to 0 rather than keeping its last value.
  f.w->Destroy(ads.GetGameObject());
  f.w.Step();
  f.objectivePanel->ShowObjective();
  EXPECT_EQ(f.objectivePanel->InterstitialCount(), 0);
  f.objectivePanel->ShowObjective();
  EXPECT_EQ(f.objectivePanel->InterstitialCount(), 0);
}

// ---------------------------------------------------------------------------------------
// Back button.

struct BackCase {
  const char* name;
  Level level;
  bool tvObjective;
  bool tvAfter;
  bool countdown;
  float timeAfter;
  int indexAfter;
};

TEST(BackButton, ReturnsToTheControlsAndContinuesAfterTheTv) {
  // The pending flag is used up only in the two known levels. Pilot keeps the 12 s on the
  // countdown and moves the objective from 5 to 6, while Wexhollow sets 30 s and stays at 5.
  // Elsewhere the flag survives and no countdown starts.
  const BackCase cases[] = {
      {"Pilot after the TV", Level::Pilot, true, false, true, 12.0f, 6},
      {"Wexhollow after the checkpoint", Level::Wexhollow, true, false, true, 30.0f, 5},
      {"Pilot, nothing pending", Level::Pilot, false, false, false, 12.0f, 5},
      {"Wexhollow, nothing pending", Level::Wexhollow, false, false, false, 12.0f, 5},
      {"another level keeps the flag", static_cast<Level>(2), true, true, false, 12.0f, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Flow f({.level = c.level});
    // The intro has to run out first, so that the level is waiting on the Controls panel before
    // the index and panel are set by hand.
    f.StartQuietly();
    f.level->currentObjectiveIndex = 5;
    f.canvas->StateChanger(CanvasStates::Objectives);
    f.objectivePanel->tvObjective = c.tvObjective;
    engine::LogCapture log;
    f.objectivePanel->BackButton();
    EXPECT_EQ(f.canvas->currentState, CanvasStates::Controls);
    EXPECT_EQ(f.ShownPanelCount(), 1);
    EXPECT_EQ(f.objectivePanel->tvObjective, c.tvAfter);
    EXPECT_EQ(f.timer->timerIsRunning, c.countdown);
    EXPECT_FLOAT_EQ(f.timer->timeRemaining, c.timeAfter);
    EXPECT_EQ(f.level->currentObjectiveIndex, c.indexAfter);
    EXPECT_FALSE(log.HasErrors());
  }
}

// ---------------------------------------------------------------------------------------
// Countdown start and the banner.

struct TimerStartCase {
  const char* name;
  Level level;
  bool starts;
  float timeAfter;
  const char* message;
};

TEST(TimerStart, StartsTheCountdownWithItsBannerPerLevel) {
  const TimerStartCase cases[] = {
      {"Wexhollow always runs 30 s", Level::Wexhollow, true, 30.0f, "Pickup the key and Hide behind the piano"},
      {"Pilot keeps the countdown's time", Level::Pilot, true, 12.0f, "Hide behind the piano"},
      {"another level", static_cast<Level>(2), false, 12.0f, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Flow f({.level = c.level});
    f.canvas->TimerStart();
    EXPECT_EQ(f.timerPanel->ActiveSelf(), c.starts);
    EXPECT_FALSE(f.timer->GetGameObject().ActiveSelf()) << "the countdown's own object is not switched on";
    EXPECT_EQ(f.timer->timerIsRunning, c.starts);
    EXPECT_FLOAT_EQ(f.timer->timeRemaining, c.timeAfter);
    EXPECT_EQ(f.banner->GetGameObject().ActiveSelf(), c.starts);
    EXPECT_EQ(f.bannerText->text, c.message);
    if (!c.starts) {
      EXPECT_TRUE(Fired(f).empty());
      // No banner was shown for this level, so there is no hide to wait for.
      continue;
    }
    EXPECT_EQ(Fired(f), std::vector<std::string>{"Show"});
    // Brackets the moment of the hide: for Pilot's 12 s the first stop is at 11.95 s, still
    // without "Hide", and the second at 12.05 s, with it.
    f.w.StepSeconds(c.timeAfter - 0.05);
    EXPECT_EQ(Fired(f), std::vector<std::string>{"Show"});
    f.w.StepSeconds(0.1);
    EXPECT_EQ(Fired(f), (std::vector<std::string>{"Show", "Hide"})) << "shown for the countdown's time";
  }
}

TEST(Banner, EveryShowSchedulesItsOwnHideOnRealTime) {
  Flow f;
  f.w->GetTime().SetTimeScale(0.0f);  // the banner's waits ignore the time scale
  f.banner->ShowInstructionPanel("Pickup the key and Hide behind the piano", 30.0f);
  f.w.StepSeconds(0.5);
  // Shown at t = 0.5 for 1.2 s, so its hide is due at 1.7 and the deactivation 2 s later at 3.7.
  // The stops below fall 0.05 s to either side of both.
  f.banner->ShowInstructionPanel("The door is locked", 1.2f);
  EXPECT_EQ(f.bannerText->text, "The door is locked");
  EXPECT_EQ(Fired(f), (std::vector<std::string>{"Show", "Show"}));

  f.w.StepSeconds(1.15);  // t = 1.65
  EXPECT_EQ(Fired(f).size(), 2u);
  f.w.StepSeconds(0.1);  // t = 1.75: the refusal's hide
  EXPECT_EQ(Fired(f), (std::vector<std::string>{"Show", "Show", "Hide"}));
  EXPECT_TRUE(f.banner->GetGameObject().ActiveSelf()) << "the hide animation gets 2 s";
  f.w.StepSeconds(1.9);  // t = 3.65
  EXPECT_TRUE(f.banner->GetGameObject().ActiveSelf());
  f.w.StepSeconds(0.1);  // t = 3.75
  EXPECT_FALSE(f.banner->GetGameObject().ActiveSelf());

  // The countdown message does not come back; its own hide still fires at 30 s.
  f.w.StepSeconds(26.5);  // t = 30.25
  EXPECT_EQ(Fired(f), (std::vector<std::string>{"Show", "Show", "Hide", "Hide"}));
  EXPECT_FALSE(f.banner->GetGameObject().ActiveSelf());
  // Passes t = 32, when the deactivation belonging to the first message falls due on a banner that
  // is already off.
  f.w.StepSeconds(2.5);
  EXPECT_FALSE(f.banner->GetGameObject().ActiveSelf());
  EXPECT_EQ(f.bannerText->text, "The door is locked");
}

TEST(Banner, AShowDuringTheHideAnimationIsTakenAwayByTheOlderDeactivation) {
  // Scheduled deactivations are never cancelled, whatever was shown since.
  Flow f;
  f.banner->ShowInstructionPanel("first", 1.0f);
  f.w.StepSeconds(1.5);  // "Hide" at 1.0, deactivation due at 3.0
  // This message would last until t = 11.5, yet the banner goes off at 3.0 because the first
  // message's deactivation is still pending. The text stays, as only the object is switched off.
  f.banner->ShowInstructionPanel("second", 10.0f);
  f.w.StepSeconds(1.6);  // t = 3.1
  EXPECT_FALSE(f.banner->GetGameObject().ActiveSelf());
  EXPECT_EQ(f.bannerText->text, "second");
}

// ---------------------------------------------------------------------------------------
// Hint-button pulse.

TEST(HintPulse, TenYoyoRunsOfHalfASecondEndExactlyAtUnitScale) {
  Flow f;
  f.canvas->BlinkHideButton();
  EXPECT_TRUE(f.canvas->isBlinkNeeded);
  float smallest = 1.0f;
  // Ten runs of 0.5 s are 300 frames, so the loop stops one frame before the end. It keeps the
  // smallest scale seen, since the lower bound alone would also pass if the button never moved.
  for (int frame = 0; frame < 299; ++frame) {
    f.w.Step();
    smallest = std::min(smallest, ButtonScale(f).x);
    ASSERT_GE(ButtonScale(f).x, 0.8f - 1e-5f);
  }
  EXPECT_NEAR(smallest, 0.8f, 1e-3f);
  EXPECT_TRUE(f.canvas->isBlinkNeeded);
  f.w.Step();  // frame 300: 5 s
  EXPECT_FALSE(f.canvas->isBlinkNeeded);
  EXPECT_EQ(ButtonScale(f), kUnit);
}

TEST(HintPulse, TwoOverlappingPulsesLeaveTheScaleExactlyAtOne) {
  Flow f;
  f.hintButton->GetTransform().SetLocalScale(glm::vec3(1.2f));  // a scale the pulse does not start from
  f.canvas->BlinkHideButton();
  // The first pulse began at 0 and ends at about 5 s; the second begins about a second in and ends
  // at about 6 s. The steps below stop once between those ends and once after both.
  f.w.StepSeconds(1.0 + kFrame / 2);
  f.canvas->BlinkHintButton();  // starts from wherever the first has got to
  f.w.StepSeconds(4.0);
  EXPECT_FALSE(f.canvas->isBlinkNeeded) << "the first to end clears the flag";
  f.w.Step(5);
  EXPECT_NE(ButtonScale(f), kUnit) << "the second still runs";
  f.w.StepSeconds(1.1);
  EXPECT_EQ(ButtonScale(f), kUnit);
  EXPECT_FALSE(f.canvas->isBlinkNeeded);
}

TEST(HintPulse, AnEnabledCanvasRestartsOnlyAPendingPulseAfterOneRealSecond) {
  struct Case {
    const char* name;
    bool pending;
  };
  for (const Case& c : {Case{"pending", true}, Case{"none pending", false}}) {
    SCOPED_TRACE(c.name);
    Flow f;
    f.canvas->isBlinkNeeded = c.pending;
    f.canvas->GetGameObject().SetActive(false);
    // Switching the canvas off and on again triggers the check of the pending flag, which was set
    // beforehand because it is read on this path and not watched afterwards.
    f.canvas->GetGameObject().SetActive(true);
    f.w->GetTime().SetTimeScale(0.0f);
    // These 58 frames pass at time scale 0, so a wait on game time would barely have begun. Frame
    // 59 still shows the button at rest, and by frame 62 a pending pulse has moved it.
    f.w.StepSeconds(1.0 - 2 * kFrame);
    f.w->GetTime().SetTimeScale(1.0f);
    f.w.Step();
    EXPECT_TRUE(AtUnitScale(f)) << "not before 1 s";
    f.w.Step(3);
    EXPECT_EQ(AtUnitScale(f), !c.pending);
    // A flag set later starts nothing by itself.
    f.w.StepSeconds(5.5);
    f.canvas->isBlinkNeeded = true;
    f.w.StepSeconds(2.0);
    EXPECT_TRUE(AtUnitScale(f));
  }
}

// ---------------------------------------------------------------------------------------
// Buttons that reach services.

TEST(CanvasButtons, SettingsAndHintWorkWithoutOptionalServices) {
  Flow f;
  f.StartQuietly();
  engine::LogCapture log;
  f.canvas->Settings();  // no splash canvas, no sound service
  f.level->currentObjectiveIndex = 1;
  f.canvas->I_Button();  // no ads facade
  EXPECT_EQ(f.canvas->currentState, CanvasStates::TakingHint);
  EXPECT_FALSE(log.HasErrors());

  // The same two buttons are pressed again with a splash canvas and ads facade registered, and
  // neither path may log an error. The sound service stays absent in both rounds.
  f.AddSplash();
  f.AddAdsFacade();
  f.canvas->Settings();
  f.canvas->I_Button();
  EXPECT_FALSE(log.HasErrors());
}

}  // namespace
}  // namespace level_flow_test
