/*
 * Drives a level through its objectives and checks what each step shows, types, plays and saves.
 * Completing an objective may play a cut scene. The cut-scene handler hides the players while it
 * runs, and its end calls back into the level script, which moves on or ends the level. Checkpoint
 * volumes and the hint button feed into the same script. The table tests build a fresh Flow per
 * row, start it, force currentObjectiveIndex and make one call, so rows don't depend on each
 * other. Tests of typing, playback and camera travel step the world instead, because those finish
 * over many frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "FlowFixture.h"
#include "game/level_play/CheckPointHandler.h"
#include "game/level_play/DoorHandler.h"

namespace level_flow_test {
namespace {

// Length of one step at 60 frames per second. The timing checks of the hint use it as their
// tolerance, since a change can only be seen at a frame boundary.
constexpr double kFrame = 1.0 / 60.0;
// A level that is neither Pilot nor Wexhollow. Its rows show that such a level logs and changes
// nothing else.
const Level kOtherLevel = static_cast<Level>(2);

// The level number the save record holds while the given level is played: 1 for Wexhollow, 0 for
// Pilot and for kOtherLevel. The tables write it first, so that a change made by the call can be
// measured against it.
int SavedLevel(Level level) { return level == Level::Wexhollow ? 1 : 0; }

// ---------------------------------------------------------------------------------------
// ObjectiveCompleted, both level tables.

struct ObjectiveCase {
  // Goes into the trace, so a failed check names its row.
  const char* name;
  Level level;
  // Written to currentObjectiveIndex just before the call. It may lie past the hint list, so uses
  // of it as a subscript are guarded.
  int index;
  CanvasStates state;  // the panel shown afterwards (Controls: no switch)
  int typed;           // the objective text typed, -1 for none
  // Equal to index where the row doesn't advance, and not always index + 1: Wexhollow 2 goes
  // straight to 4.
  int indexAfter;
  // Covers two things that must agree: the timer runs and its panel is shown.
  bool countdown = false;
  bool checkPointShown = false;
  int cutScene = -1;  // the asset the cut-scene player plays, -1 for none
  // With this flag set, the end of the cut scene ends the level instead of continuing by index.
  bool levelComplete = false;
  int savedDelta = 0;  // change of SaveData.currentLevel; menuLoad sets it to 0 instead
  bool menuLoad = false;
  // A line that must appear exactly once besides the two opening ones; null skips the check.
  const char* extraLog = nullptr;
};

// Calls ObjectiveCompleted once per row and checks the state it leaves before any frame has run;
// only the typing is then stepped to its end.
TEST(ObjectiveTable, EveryRowOfBothLevels) {
  using S = CanvasStates;
  // The rows are positional, so a late field forces the ones before it to be spelled out.
  // Wexhollow 4, for instance, reads: fade panel up, nothing typed, index 5 afterwards, no
  // countdown, no checkpoint, cut scene 4 playing. A row expecting Controls and -1 expects the
  // state that StartQuietly left.
  const ObjectiveCase cases[] = {
      {"Pilot 0 types without a switch", Level::Pilot, 0, S::Controls, 0, 1},
      {"Pilot 1", Level::Pilot, 1, S::Objectives, 1, 2},
      {"Pilot 2", Level::Pilot, 2, S::Objectives, 2, 3},
      {"Pilot 3", Level::Pilot, 3, S::Objectives, 3, 4},
      {"Pilot 4", Level::Pilot, 4, S::Objectives, 4, 5},
      {"Pilot 5 starts the countdown", Level::Pilot, 5, S::Controls, -1, 6, true},
      {"Pilot 6", Level::Pilot, 6, S::Objectives, 6, 7},
      {"Pilot 7 wins", Level::Pilot, 7, S::Win, -1, 7, false, false, -1, false, +1},
      {"Pilot 8 has no row", Level::Pilot, 8, S::Controls, -1, 8},
      {"Wexhollow 0", Level::Wexhollow, 0, S::Controls, 0, 1, false, false, -1, false, 0, false, "Wexhollow case 0"},
      {"Wexhollow 1", Level::Wexhollow, 1, S::Objectives, 1, 2, false, false, -1, false, 0, false, "Wexhollow case 12"},
      {"Wexhollow 2 skips 3", Level::Wexhollow, 2, S::Objectives, 2, 4, false, true, -1, false, 0, false,
       "Wexhollow case 2"},
      {"Wexhollow 3 does nothing", Level::Wexhollow, 3, S::Controls, -1, 3},
      {"Wexhollow 4", Level::Wexhollow, 4, S::FadePanel, -1, 5, false, false, 4},
      {"Wexhollow 5", Level::Wexhollow, 5, S::FadePanel, -1, 6, false, false, 5},
      {"Wexhollow 6 final cut scene", Level::Wexhollow, 6, S::FadePanel, -1, 7, false, false, 6, true},
      {"Wexhollow 7 back to the menu", Level::Wexhollow, 7, S::Controls, -1, 7, false, false, -1, false, 0, true},
      {"Wexhollow 8 has no row", Level::Wexhollow, 8, S::Controls, -1, 8},
      {"another level only logs", kOtherLevel, 1, S::Controls, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per row: the index, panels, director and save record are all changed by the call
    // and would leak into the next row.
    Flow f({.level = c.level});
    CanvasScriptSplash& splash = f.AddSplash();
    f.StartQuietly();
    const int savedBefore = SavedLevel(c.level);
    f.save->saveData.currentLevel = savedBefore;
    f.level->currentObjectiveIndex = c.index;
    // Switched on by hand, so that finding it off afterwards proves the call did it. Indices past
    // the list have no outline to switch.
    if (c.index < kObjectiveCount) f.hints[static_cast<std::size_t>(c.index)]->SetEnabled(true);

    // Capturing starts after the setup, which makes lines[0] the first line of the call itself.
    engine::LogCapture log;
    f.level->ObjectiveCompleted();

    const auto lines = log.Lines();
    // Must be fatal, because the next two checks index into the list. It also ends the whole test,
    // not just this row.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Objective Completed");
    EXPECT_EQ(lines[1], std::to_string(c.index));
    if (c.extraLog) {
      EXPECT_EQ(log.Count(c.extraLog), 1);
    }
    EXPECT_FALSE(log.HasErrors());
    if (c.index < kObjectiveCount) {
      EXPECT_FALSE(f.hints[static_cast<std::size_t>(c.index)]->IsEnabled());
    }

    EXPECT_EQ(f.canvas->currentState, c.state);
    EXPECT_TRUE(f.PanelShown(c.state));
    // Together with the check above, this shows that the expected panel is up and that the
    // previous one was taken down.
    EXPECT_EQ(f.ShownPanelCount(), 1);
    EXPECT_EQ(f.level->currentObjectiveIndex, c.indexAfter);
    EXPECT_EQ(f.timer->timerIsRunning, c.countdown);
    EXPECT_EQ(f.timerPanel->ActiveSelf(), c.countdown);
    EXPECT_EQ(f.checkPoint->ActiveSelf(), c.checkPointShown);
    EXPECT_EQ(f.level->isLevelComplete, c.levelComplete);
    // An active handler object means that the bracket around the cut scene is up too, not only
    // that the director plays.
    if (c.cutScene >= 0) {
      EXPECT_EQ(f.director->playableAsset.Get(), f.cutScenes[static_cast<std::size_t>(c.cutScene)]);
      EXPECT_EQ(f.director->state(), engine::PlayState::Playing);
      EXPECT_TRUE(f.handlerObject->ActiveSelf());
    } else {
      EXPECT_EQ(f.director->state(), engine::PlayState::Stopped);
    }
    // Pilot 7 goes from 0 to 1 by its delta. Wexhollow 7 starts at 1 and is reset to 0 on the way
    // to the menu.
    EXPECT_EQ(f.save->saveData.currentLevel, c.menuLoad ? 0 : savedBefore + c.savedDelta);
    EXPECT_EQ(splash.loading->isLoading, c.menuLoad);

    if (c.typed >= 0) {
      // The panel keeps the objective as it was given, while the label shows the typed form, which
      // can differ in case: the Registry test below sets "go" and reads "G".
      const std::string full = Flow::Typed(c.typed);
      EXPECT_EQ(f.objectivePanel->currentObjective, Flow::Objective(c.typed));
      EXPECT_EQ(f.objectiveLabel->text, full.substr(0, 1)) << "the first character stands at once";
      f.StepThroughTyping(full.size());
      EXPECT_EQ(f.objectiveLabel->text, full);
      // One line is logged per character, including the first, which is there before any step: a
      // text of 12 characters gives 12 lines.
      EXPECT_EQ(log.Count("Inside"), static_cast<int>(full.size()));
    } else {
      EXPECT_EQ(f.objectiveLabel->text, "");
      EXPECT_EQ(log.Count("Inside"), 0);
    }
  }
}

TEST(ObjectiveTable, WinningStoresTheLevelAfterTheOnePlayed) {
  // Whatever the record held (an edited save file, the largest int), the next level is
  // the one after the level played.
  Flow f({.level = Level::Pilot});
  f.AddSplash();
  f.StartQuietly();
  // The largest int can't be incremented without overflow, so the 1 expected below has to come
  // from the level played (Pilot, 0, plus one) and not from the record.
  f.save->saveData.currentLevel = 2147483647;
  f.level->currentObjectiveIndex = 7;
  f.level->ObjectiveCompleted();
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Win);
  EXPECT_EQ(f.save->saveData.currentLevel, 1);
}

// ---------------------------------------------------------------------------------------
// Wake and first frame.

TEST(LevelStart, WakePublishesAndTheFirstFramePlaysTheIntro) {
  Flow f({.level = Level::Wexhollow, .bracketedIntro = true});
  // Checked before waking; if the outlines were already off, finding them off afterwards would
  // prove nothing.
  for (auto* h : f.hints) ASSERT_TRUE(h->IsEnabled());
  // Waking is kept apart from the first frame: references are published and outlines switched off
  // here, while the director is started and the player placed only by the step below.
  f.WakeLevel();
  for (auto* h : f.hints) EXPECT_FALSE(h->IsEnabled()) << "hint outlines are off until asked for";
  EXPECT_EQ(ReferenceManager::CurrentLevelScript.Get(), f.level);
  EXPECT_EQ(f.registry->momAiHandler, f.level->momAi);
  EXPECT_FALSE(f.director->GetGameObject().ActiveSelf());

  engine::LogCapture log;
  f.w.Step();  // first frame
  EXPECT_TRUE(f.director->GetGameObject().ActiveSelf());
  EXPECT_EQ(f.director->playableAsset.Get(), f.cutScenes[0]);
  // The single entry is the level script's own; it is what carries the end of a cut scene back
  // into the objectives.
  EXPECT_EQ(f.level->CutSceneEndAction.size(), 1u);
  const engine::Transform& body = f.players[1]->GetTransform();
  EXPECT_TRUE(engine::NearlyEqual(body.GetPosition(), f.levelPosition->GetTransform().GetPosition()));
  EXPECT_TRUE(engine::SameRotation(body.GetRotation(), f.levelPosition->GetTransform().GetRotation()));
  // The intro's bracket is up.
  EXPECT_EQ(f.canvas->currentState, CanvasStates::FadePanel);
  for (auto* p : f.players) EXPECT_FALSE(p->ActiveSelf());
  EXPECT_TRUE(f.character->ActiveSelf());
  EXPECT_EQ(f.registry->cutSceneHandler.Get(), f.handler);

  // The extra 0.1 s carries the world past the last frame of the cut scene. Its end logs index 0,
  // completes objective 0 and so leaves the index at 1.
  f.w.StepSeconds(kCutSceneSeconds + 0.1);
  EXPECT_EQ(log.Count("0CutSceneComplete"), 1);
  EXPECT_EQ(log.Count("Wexhollow case 0"), 1);
  // Completing Wexhollow 0 switches no panel by itself, as the table above shows, so this panel
  // comes from the handler's end state.
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Objectives);
  EXPECT_EQ(f.ShownPanelCount(), 1);
  EXPECT_EQ(f.level->currentObjectiveIndex, 1);
  for (auto* p : f.players) EXPECT_TRUE(p->ActiveSelf());
  EXPECT_FALSE(f.character->ActiveSelf());
  f.StepThroughTyping(Flow::Typed(0).size());
  EXPECT_EQ(f.objectiveLabel->text, Flow::Typed(0)) << "typed onto the panel the bracket has just shown";
  EXPECT_FALSE(log.HasErrors());
}

// ---------------------------------------------------------------------------------------
// OnCutSceneComplete.

struct CutSceneEndCase {
  const char* name;
  Level level;
  int index;
  // Set before the call. It takes precedence over the index: Pilot 3 only logs without it and wins
  // with it.
  bool levelComplete;
  CanvasStates state;
  int typed;
  int indexAfter;
  // True where the player is moved to extraPosition; otherwise the body must still stand at
  // levelPosition.
  bool bodyAtExtra = false;
  int savedDelta = 0;
  bool menuLoad = false;
  // False by default because ending the level clears the flag. Wexhollow 6 is the row that leaves
  // it set, since completing that objective starts the final cut scene.
  bool levelCompleteAfter = false;
};

// Calls the end handler directly, with no cut scene played. No bracket runs, so a panel other than
// Controls was chosen by the handler itself or by the objective it completed.
TEST(CutSceneEnd, ContinuesByIndexOrEndsTheLevel) {
  using S = CanvasStates;
  // Index 5 and index 6 both type objective 6, but differently. At 5 the handler moves the index
  // to 6, places the player at extraPosition and starts no countdown, so it doesn't go through
  // ObjectiveCompleted. Pilot 6 does complete its objective, which types the same text and leaves
  // the index at 7.
  const CutSceneEndCase cases[] = {
      {"Pilot 0 completes the intro objective", Level::Pilot, 0, false, S::Controls, 0, 1},
      {"Wexhollow 0", Level::Wexhollow, 0, false, S::Controls, 0, 1},
      {"Pilot 5 advances by itself", Level::Pilot, 5, false, S::Objectives, 6, 6, true},
      {"Wexhollow 5 advances by itself", Level::Wexhollow, 5, false, S::Objectives, 6, 6, true},
      {"Pilot 6 completes", Level::Pilot, 6, false, S::Objectives, 6, 7},
      {"Wexhollow 6 completes", Level::Wexhollow, 6, false, S::FadePanel, -1, 7, false, 0, false, true},
      {"Pilot 7 wins", Level::Pilot, 7, false, S::Win, -1, 7, false, +1},
      {"Wexhollow 7 to the menu", Level::Wexhollow, 7, false, S::Controls, -1, 7, false, 0, true},
      {"Pilot 3 only logs", Level::Pilot, 3, false, S::Controls, -1, 3},
      {"level complete in Pilot", Level::Pilot, 3, true, S::Win, -1, 3, false, +1},
      {"level complete in Wexhollow", Level::Wexhollow, 8, true, S::Controls, -1, 8, false, 0, true},
      {"another level only logs", kOtherLevel, 0, false, S::Controls, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Flow f({.level = c.level});
    CanvasScriptSplash& splash = f.AddSplash();
    f.StartQuietly();
    const int savedBefore = SavedLevel(c.level);
    f.save->saveData.currentLevel = savedBefore;
    f.level->currentObjectiveIndex = c.index;
    f.level->isLevelComplete = c.levelComplete;

    engine::LogCapture log;
    f.level->OnCutSceneComplete();

    // The line carries the index as it was on entry: Pilot 5 logs 5CutSceneComplete although the
    // index is 6 afterwards. A completed level returns before this line is logged.
    EXPECT_EQ(log.Count(std::to_string(c.index) + "CutSceneComplete"), c.levelComplete ? 0 : 1);
    EXPECT_FALSE(log.HasErrors());
    EXPECT_EQ(f.canvas->currentState, c.state);
    EXPECT_EQ(f.ShownPanelCount(), 1);
    EXPECT_EQ(f.level->currentObjectiveIndex, c.indexAfter);
    EXPECT_EQ(f.level->isLevelComplete, c.levelCompleteAfter);
    EXPECT_EQ(f.save->saveData.currentLevel, c.menuLoad ? 0 : savedBefore + c.savedDelta);
    EXPECT_EQ(splash.loading->isLoading, c.menuLoad);
    // players[1] is the object that gets moved. Comparing with one of two distinct places also
    // catches a move that should not have happened.
    const glm::vec3 expectedBody =
        c.bodyAtExtra ? f.extraPosition->GetTransform().GetPosition() : f.levelPosition->GetTransform().GetPosition();
    EXPECT_TRUE(engine::NearlyEqual(f.players[1]->GetTransform().GetPosition(), expectedBody));
    if (c.typed >= 0) {
      f.StepThroughTyping(Flow::Typed(c.typed).size());
      EXPECT_EQ(f.objectiveLabel->text, Flow::Typed(c.typed));
    } else {
      EXPECT_EQ(f.objectiveLabel->text, "");
    }
  }
}

// ---------------------------------------------------------------------------------------
// The cut-scene bracket.

TEST(CutSceneBracket, ShowsTheEndStateBeforeTheEndActionsAndRestoresAfterThem) {
  // Runs the bracket by hand through its object: activating the object starts it, deactivating it
  // ends it. The order at the end matters to the end actions, which may switch panels and must not
  // be overwritten by the end state afterwards.
  Flow f;
  f.StartQuietly();
  auto& sound = f.AddSoundService(3);
  f.handler->cutSceneStartState = CanvasStates::Caught;  // scene values other than the defaults
  f.handler->cutSceneEndState = CanvasStates::Controls;

  // A snapshot taken from inside an end action, because once the deactivation returns the players
  // and the character have already been switched back.
  struct Seen {
    CanvasStates state;
    bool playersShown;
    bool characterShown;
  };
  std::vector<std::string> order;
  std::vector<Seen> seen;
  // Put in front of the level script's own action, so it sees the scene before that action has
  // changed anything. The one appended below runs after it.
  f.level->CutSceneEndAction.insert(f.level->CutSceneEndAction.begin(), [&] {
    order.push_back("first");
    seen.push_back({f.canvas->currentState, f.players[1]->ActiveSelf(), f.character->ActiveSelf()});
  });
  f.level->CutSceneEndAction.push_back([&] { order.push_back("last"); });
  f.players[0]->SetActive(false);
  f.w->Destroy(*f.players[0]);  // a player object gone meanwhile is skipped
  // The step lets the destruction take effect, so the bracket meets a dead reference at
  // players[0].
  f.w.Step();

  f.handlerObject->SetActive(true);
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Caught);
  EXPECT_FALSE(f.players[1]->ActiveSelf());
  EXPECT_FALSE(f.players[2]->ActiveSelf());
  EXPECT_TRUE(f.character->ActiveSelf());
  EXPECT_EQ(f.registry->cutSceneHandler.Get(), f.handler);
  // Only the entry at position 2 is turned down during a cut scene; its neighbour keeps 1.0.
  EXPECT_FLOAT_EQ(sound.sounds[2].volume, 0.1f);
  EXPECT_FLOAT_EQ(sound.sounds[1].volume, 1.0f);

  engine::LogCapture log;
  f.handlerObject->SetActive(false);
  // Guards the subscript below and shows that ending the bracket runs the actions once.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].state, CanvasStates::Controls) << "end state first";
  EXPECT_TRUE(seen[0].characterShown) << "the character goes after the end actions";
  EXPECT_EQ(order, (std::vector<std::string>{"first", "last"}));
  EXPECT_EQ(log.Count("0CutSceneComplete"), 1) << "the controller's own end action ran between";
  EXPECT_TRUE(f.players[1]->ActiveSelf());
  EXPECT_TRUE(f.players[2]->ActiveSelf());
  EXPECT_FALSE(f.character->ActiveSelf());
  // The end sets this entry to a level of its own, 0.4, above the 0.1 of the cut scene.
  EXPECT_FLOAT_EQ(sound.sounds[2].volume, 0.4f);
  EXPECT_FALSE(log.HasErrors());
}

TEST(CutSceneBracket, LeavesTheStoredVolumesOfAShortSoundListAlone) {
  Flow f;
  f.StartQuietly();
  // Two sounds end at position 1, so the entry the bracket adjusts doesn't exist and both must
  // keep 1.0 through start and end.
  auto& sound = f.AddSoundService(2);
  f.handlerObject->SetActive(true);
  f.handlerObject->SetActive(false);
  for (const auto& s : sound.sounds) EXPECT_FLOAT_EQ(s.volume, 1.0f);
}

TEST(CutSceneBracket, DoesNothingOnceTheRegistryIsGone) {
  Flow f;
  f.StartQuietly();
  f.handlerObject->SetActive(true);
  int endActions = 0;
  f.level->CutSceneEndAction.push_back([&] { ++endActions; });

  // Destroyed while the bracket is up, as happens when a scene is torn down during a cut scene.
  f.w->Destroy(f.registry->GetGameObject());
  f.w.Step();
  // The static reference has to read as empty first, otherwise the end below would take the
  // ordinary path.
  ASSERT_FALSE(ReferenceManager::Instance);

  engine::LogCapture log;
  f.handlerObject->SetActive(false);
  EXPECT_EQ(endActions, 0);
  // The scene stays as the start of the bracket left it: fade panel up, players hidden, character
  // shown.
  EXPECT_EQ(f.canvas->currentState, CanvasStates::FadePanel);
  EXPECT_FALSE(f.players[1]->ActiveSelf());
  EXPECT_TRUE(f.character->ActiveSelf());
  EXPECT_FALSE(log.HasErrors());
}

TEST(CutSceneBracket, AScriptedSkipEndsTheCutSceneTheOrdinaryWay) {
  // Cut scene 4 of Wexhollow, stopped half-way as the skip button's reward does.
  Flow f({.level = Level::Wexhollow});
  f.StartQuietly();
  // Completing objective 4 starts cut scene 4 and moves the index to 5. Ending that cut scene is
  // then the index 5 case, which logs 5CutSceneComplete and goes on to 6.
  f.level->currentObjectiveIndex = 4;
  f.level->ObjectiveCompleted();
  f.w.StepSeconds(1.0);
  ASSERT_EQ(f.director->state(), engine::PlayState::Playing);

  engine::LogCapture log;
  // No step follows: stopping the director, closing the bracket and advancing the objective must
  // all be done when the call returns.
  detail::SkipRunningCutScene();
  EXPECT_EQ(f.director->state(), engine::PlayState::Stopped);
  EXPECT_FALSE(f.handlerObject->ActiveSelf());
  EXPECT_EQ(log.Count("5CutSceneComplete"), 1);
  EXPECT_EQ(f.level->currentObjectiveIndex, 6);
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Objectives);
  EXPECT_TRUE(engine::NearlyEqual(f.players[1]->GetTransform().GetPosition(), f.extraPosition->GetTransform().GetPosition()));
  EXPECT_TRUE(f.players[1]->ActiveSelf());
  EXPECT_FALSE(log.HasErrors());

  f.w->Destroy(f.registry->GetGameObject());
  f.w.Step();
  detail::SkipRunningCutScene();  // no registry: nothing, and nothing thrown
}

// Skipping is a reward, so a press alone must leave the cut scene running, both when no ads facade
// exists and when one exists but has no ad to show.
TEST(CutSceneBracket, TheSkipButtonDoesNothingWithoutADeliveredAd) {
  Flow f({.level = Level::Wexhollow});
  f.StartQuietly();
  f.level->currentObjectiveIndex = 4;
  f.level->ObjectiveCompleted();
  engine::LogCapture log;
  f.canvas->SkipCutScene();  // no facade
  f.AddAdsFacade();
  f.canvas->SkipCutScene();  // a facade that delivers nothing
  // One frame more, so that an effect put off to the next update would show as well.
  f.w.Step();
  EXPECT_EQ(f.director->state(), engine::PlayState::Playing);
  EXPECT_TRUE(f.handlerObject->ActiveSelf());
  EXPECT_FALSE(log.HasErrors());
}

// ---------------------------------------------------------------------------------------
// Checkpoints.

// A door that records how it was asked to swing, instead of swinging.
class RecordingDoor : public DoorHandler {
 public:
  // The index is read at the moment of the swing, which lets a test tell whether the objective was
  // completed before or after the doors were shut.
  struct Call {
    std::string door;
    bool isOpen;
    int index;
  };
  // Shared by the doors, so that their calls form one ordered list. It outlives a test, so the
  // fixture clears it.
  static std::vector<Call> calls;
  // Empty, so that the base class's own start doesn't run on a bare object.
  void Start() override {}
  void Interact() override {
    calls.push_back({GetGameObject().GetName(), isOpen, ReferenceManager::CurrentLevelScript->currentObjectiveIndex});
  }
};
std::vector<RecordingDoor::Call> RecordingDoor::calls;

// A started level with one checkpoint volume and a collider to enter it. The Flow is declared
// first because both pointers refer to objects in its world.
struct CheckPointFixture {
  Flow f;
  CheckPointHandler* volume;
  engine::Collider* boy;
  explicit CheckPointFixture(Level level) : f({.level = level}) {
    f.StartQuietly();
    volume = &f.Make("Volume", f.levelRoot).AddComponent<CheckPointHandler>();
    boy = &f.Make("Boy").AddComponent<engine::Collider>();
    RecordingDoor::calls.clear();
  }
  // Calls the trigger handler directly, so no shapes, overlap or physics step are needed.
  void Enter() { volume->OnTriggerEnter(*boy); }
};

struct CheckPointCase {
  const char* name;
  Level level;
  int index;
  int indexAfter;
  bool acts;  // the volume hides itself
  int cutScene;
  // The flag that makes closing the objective panel start the countdown.
  bool tvObjective;
  bool levelComplete;
};

// A volume acts only when both level and index fit. The Pilot rows reuse 4 and 6 to show that the
// index alone is not enough.
TEST(CheckPoints, ActOnlyAtTheirWexhollowObjective) {
  // The car checkpoint moves the index by two: completing objective 6 plays the final cut scene
  // and gives 7, and the volume then steps on to 8.
  const CheckPointCase cases[] = {
      {"first checkpoint", Level::Wexhollow, 4, 5, true, 4, true, false},
      {"car checkpoint", Level::Wexhollow, 6, 8, true, 6, false, true},
      {"Wexhollow 2", Level::Wexhollow, 2, 2, false, -1, false, false},
      {"Wexhollow 3", Level::Wexhollow, 3, 3, false, -1, false, false},
      {"Wexhollow 5", Level::Wexhollow, 5, 5, false, -1, false, false},
      {"Wexhollow 7", Level::Wexhollow, 7, 7, false, -1, false, false},
      {"Pilot 4", Level::Pilot, 4, 4, false, -1, false, false},
      {"Pilot 6", Level::Pilot, 6, 6, false, -1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckPointFixture cp(c.level);
    Flow& f = cp.f;
    // One carried item makes the handover visible: the first checkpoint takes it and leaves 0,
    // while the car checkpoint and the idle rows leave 1.
    f.Carry("TennisBall");
    f.level->currentObjectiveIndex = c.index;

    engine::LogCapture log;
    cp.Enter();
    EXPECT_FALSE(log.HasErrors());
    EXPECT_EQ(f.level->currentObjectiveIndex, c.indexAfter);
    EXPECT_EQ(cp.volume->GetGameObject().ActiveSelf(), !c.acts);
    EXPECT_EQ(f.objectivePanel->tvObjective, c.tvObjective);
    EXPECT_EQ(f.level->isLevelComplete, c.levelComplete);
    EXPECT_EQ(f.inventory->interactables.size(), c.index == 4 && c.acts ? 0u : 1u) << "the first item is handed over";
    if (c.cutScene >= 0) {
      EXPECT_EQ(f.director->playableAsset.Get(), f.cutScenes[static_cast<std::size_t>(c.cutScene)]);
      EXPECT_EQ(f.canvas->currentState, CanvasStates::FadePanel);
    } else {
      EXPECT_EQ(f.director->state(), engine::PlayState::Stopped);
      EXPECT_EQ(f.canvas->currentState, CanvasStates::Controls);
    }
  }
}

TEST(CheckPoints, TheFirstCheckpointShutsItsDoorsAfterTheIndexMoved) {
  CheckPointFixture cp(Level::Wexhollow);
  Flow& f = cp.f;
  f.Carry("TennisBall");
  f.Carry("Key");
  for (const char* name : {"DoorA", "DoorB"}) {
    auto& door = f.Make(name).AddComponent<RecordingDoor>();
    // Doors are shut in the order of this list, which the recorded names confirm.
    cp.volume->anyDoorToShut.push_back(door.AsRef<DoorHandler>());
  }
  f.level->currentObjectiveIndex = 4;
  cp.Enter();
  ASSERT_EQ(RecordingDoor::calls.size(), 2u);
  EXPECT_EQ(RecordingDoor::calls[0].door, "DoorA");
  EXPECT_EQ(RecordingDoor::calls[1].door, "DoorB");
  for (const auto& call : RecordingDoor::calls) {
    EXPECT_TRUE(call.isOpen) << "marked open so that the swing shuts it";
    // Completing objective 4 has already moved the index to 5 when the doors swing.
    EXPECT_EQ(call.index, 5);
  }
  ASSERT_EQ(f.inventory->interactables.size(), 1u);
  EXPECT_EQ(f.inventory->interactables[0]->GetItsName(), "Key") << "only the first carried item goes";

  // Closing the objective panel now starts the 30 s countdown.
  f.objectivePanel->BackButton();
  EXPECT_TRUE(f.timer->timerIsRunning);
  EXPECT_FLOAT_EQ(f.timer->timeRemaining, 30.0f);
  EXPECT_FALSE(f.objectivePanel->tvObjective);
}

TEST(CheckPoints, TheFirstCheckpointWithNothingCarriedStillGoesOn) {
  CheckPointFixture cp(Level::Wexhollow);
  cp.f.level->currentObjectiveIndex = 4;
  engine::LogCapture log;
  cp.Enter();
  // An empty inventory is reported by one warning and must not stop the rest: the objective still
  // completes and the flag is still set.
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
  EXPECT_FALSE(log.HasErrors());
  EXPECT_EQ(cp.f.level->currentObjectiveIndex, 5);
  EXPECT_TRUE(cp.f.objectivePanel->tvObjective);
}

TEST(CheckPoints, TheCarCheckpointLeadsThroughTheFinalCutSceneToTheMenu) {
  CheckPointFixture cp(Level::Wexhollow);
  Flow& f = cp.f;
  CanvasScriptSplash& splash = f.AddSplash();
  f.save->saveData.currentLevel = 1;
  f.level->currentObjectiveIndex = 6;
  cp.Enter();
  EXPECT_EQ(f.level->currentObjectiveIndex, 8);
  EXPECT_TRUE(f.level->isLevelComplete);
  EXPECT_EQ(f.director->playableAsset.Get(), f.cutScenes[6]);

  engine::LogCapture log;
  // Waits for the handler object to go inactive, which marks the end of the bracket; false means
  // the time limit was reached first.
  ASSERT_TRUE(f.w->StepUntil([&] { return !f.handlerObject->ActiveSelf(); }, kCutSceneSeconds + 0.5));
  EXPECT_FALSE(f.level->isLevelComplete);
  EXPECT_EQ(f.save->saveData.currentLevel, 0);
  EXPECT_TRUE(splash.loading->isLoading) << "the menu scene is loading";
  // Ending the level doesn't touch the index, and the completed level returns before the line that
  // would log it.
  EXPECT_EQ(f.level->currentObjectiveIndex, 8);
  EXPECT_EQ(log.Count("8CutSceneComplete"), 0);
  EXPECT_FALSE(log.HasErrors());
}

// ---------------------------------------------------------------------------------------
// The hint.

TEST(Hint, WithoutAnEntryNothingHappens) {
  struct Case {
    const char* name;
    int index;
    bool clearEntry;
  };
  // Three ways to have no hint: one past the last position, a position inside the list whose
  // reference is empty, and a negative index, which would turn into a huge subscript if converted
  // to an unsigned type unchecked.
  const Case cases[] = {{"beyond the list", kObjectiveCount, false}, {"empty entry", 3, true}, {"negative", -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Flow f;
    f.StartQuietly();
    f.level->currentObjectiveIndex = c.index;
    if (c.clearEntry) f.level->levelHintObjects[3] = {};
    engine::LogCapture log;
    f.canvas->I_Button();
    EXPECT_EQ(f.canvas->currentState, CanvasStates::Controls);
    // This is the object a hint hides, so its being shown tells that no hint was begun.
    EXPECT_TRUE(f.players[2]->ActiveSelf());
    EXPECT_FALSE(f.registry->isHint);
    for (auto* cam : f.hintCameras) EXPECT_FALSE(cam->ActiveSelf());
    EXPECT_FALSE(log.HasErrors());
  }
}

// Follows a hint through its two phases: waiting for the scene camera to come within 0.1 of the
// hint camera, then a fixed wait before control returns. The camera is placed by hand to test the
// distance limit from both sides.
TEST(Hint, HoldsUntilTheCameraArrivesThenReturnsAfterTwoRealSeconds) {
  Flow f;
  f.StartQuietly();
  f.level->currentObjectiveIndex = 2;
  engine::GameObject& hintCamera = *f.hintCameras[2];
  const glm::vec3 target = hintCamera.GetTransform().GetPosition();

  f.canvas->I_Button();
  EXPECT_EQ(f.canvas->currentState, CanvasStates::TakingHint);
  EXPECT_FALSE(f.players[2]->ActiveSelf());
  EXPECT_TRUE(f.players[1]->ActiveSelf());
  EXPECT_TRUE(hintCamera.ActiveSelf());
  EXPECT_TRUE(f.hints[2]->IsEnabled());
  EXPECT_TRUE(f.registry->isHint);

  // Far away, then just outside 0.1: the hint holds.
  f.w.StepSeconds(1.0);
  // 0.11 is just over the limit, so ten more frames must not end the wait.
  f.sceneCamera->GetTransform().SetPosition(target + glm::vec3(0.11f, 0, 0));
  f.w.Step(10);
  EXPECT_TRUE(hintCamera.ActiveSelf());
  EXPECT_EQ(f.canvas->currentState, CanvasStates::TakingHint);

  // Arrived: the hint camera goes at once, the controls come back 2 s of real time later,
  // also with game time frozen.
  f.sceneCamera->GetTransform().SetPosition(target + glm::vec3(0, 0.09f, 0));
  f.w.Step();
  EXPECT_FALSE(hintCamera.ActiveSelf());
  EXPECT_EQ(f.canvas->currentState, CanvasStates::TakingHint);
  f.w->GetTime().SetTimeScale(0.0f);
  // Two frames short of 2 s, so the panel must not have changed yet. The three frames below end
  // one frame past it, which brackets the moment of return.
  f.w.StepSeconds(2.0 - 2 * kFrame);
  EXPECT_EQ(f.canvas->currentState, CanvasStates::TakingHint);
  EXPECT_TRUE(f.registry->isHint);
  f.w.StepSeconds(3 * kFrame);
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Controls);
  EXPECT_TRUE(f.players[2]->ActiveSelf());
  EXPECT_FALSE(f.registry->isHint);
  EXPECT_EQ(f.ShownPanelCount(), 1);

  // The outline stays until its objective is completed.
  EXPECT_TRUE(f.hints[2]->IsEnabled());
  // Game time runs again before the objective is completed.
  f.w->GetTime().SetTimeScale(1.0f);
  f.level->ObjectiveCompleted();
  EXPECT_FALSE(f.hints[2]->IsEnabled());
}

TEST(Hint, TheSceneCameraTravelsThroughTheCameraBrain) {
  Flow f({.cameraBrain = true});
  // Gives the brain a camera to start from, so that switching on the hint camera is a blend
  // between two views.
  f.Make("PlayerCamera").AddComponent<engine::VirtualCamera>();
  f.StartQuietly();
  f.level->currentObjectiveIndex = 0;
  engine::GameObject& hintCamera = *f.hintCameras[0];
  f.level->HintObject();

  const double start = f.w->GetTime().GetRealtime();
  ASSERT_TRUE(f.w->StepUntil([&] { return !hintCamera.ActiveSelf(); }, 5.0));
  const double arrived = f.w->GetTime().GetRealtime();
  EXPECT_GT(arrived - start, 1.0) << "the camera blends, it does not cut";
  EXPECT_EQ(f.canvas->currentState, CanvasStates::TakingHint);
  ASSERT_TRUE(f.w->StepUntil([&] { return f.canvas->currentState == CanvasStates::Controls; }, 3.0));
  // Both times are read after whole frames, so their difference can miss 2 s by about a frame; 1.5
  // frames allows for that.
  EXPECT_NEAR(f.w->GetTime().GetRealtime() - arrived, 2.0, 1.5 * kFrame);
}

// ---------------------------------------------------------------------------------------
// Registry and scene bindings.

TEST(Registry, AnimatorToggleFiresTheInventoryTrigger) {
  Flow f;
  auto& animator = f.Make("InventoryAnim").AddComponent<engine::Animator>();
  // The trigger has to be declared under the same name the registry fires.
  animator.parameters = {{"inventoryAnim", engine::AnimatorParameterKind::Trigger, false}};
  f.registry->inventoryAnim = animator.AsRef<engine::Animator>();
  engine::LogCapture log;
  f.registry->AnimatorToggle();
  EXPECT_EQ(animator.FiredTriggers(), (std::vector<std::string>{"inventoryAnim"}));
  // Stricter than checking for errors: a warning or a plain line fails too.
  EXPECT_TRUE(log.Entries().empty());
}

// Scenes refer to these methods by type and method name as text, so the compiler doesn't notice
// when one is renamed. A name missing from the type registry fails here instead.
TEST(Registry, SceneBoundMethodsAreRegisteredByName) {
  struct Binding {
    const char* type;
    const char* method;
  };
  const Binding bindings[] = {
      {"ObjectivePanel", "ShowObjective"},       {"ObjectivePanel", "BackButton"},
      {"GamePlayCanvasManager", "I_Button"},     {"GamePlayCanvasManager", "SkipCutScene"},
      {"GamePlayCanvasManager", "Settings"},     {"GamePlayCanvasManager", "BlinkHideButton"},
      {"GamePlayCanvasManager", "TimerStart"},   {"InstructionPanelEventListener", "HideInstructionPanel"},
      {"LevelScripts", "ObjectiveCompleted"},    {"LevelScripts", "HintObject"},
      {"ReferenceManager", "AnimatorToggle"},
  };
  for (const auto& b : bindings) {
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(b.type);
    // Fatal, because the type is dereferenced on the next line.
    ASSERT_NE(type, nullptr) << b.type;
    EXPECT_NE(type->FindMethod(b.method), nullptr) << b.type << "." << b.method;
  }
  // A bound press reaches the parameterless overload.
  Flow f;
  // The overload without a parameter takes its text from this field. After the call only the first
  // character stands, in capitals.
  f.objectivePanel->currentObjective = "go";
  ASSERT_TRUE(engine::TypeRegistry::Instance().InvokeMethod(*f.objectivePanel, "ShowObjective"));
  EXPECT_EQ(f.canvas->currentState, CanvasStates::Objectives);
  EXPECT_EQ(f.objectiveLabel->text, "G");
}

}  // namespace
}  // namespace level_flow_test
