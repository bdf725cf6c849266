/*
 * Drives the UI system's press, release, click and tap calls and compares what the controls heard.
 * The recorders and the button's code listener write into one shared journal, so a single list
 * shows who was called and in what order. Frame updates go into the same journal, which lets a
 * test place pointer events before or after them. The last tests load buttons from scene files to
 * check calls bound in scene data.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace ui_test {

// Writes every pointer event and frame update it receives into a shared journal.
class PointerRecorder : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler {
 public:
  // Borrowed from the test. While it is null, the recorder writes nothing.
  std::vector<std::string>* journal = nullptr;
  bool throwOnDown = false;

  void OnPointerDown(const engine::PointerEventData& e) override {
    // Noted before the throw, so the journal shows that the failing handler was reached.
    Note("down", e);
    if (throwOnDown) throw std::runtime_error("down failed");
  }
  void OnPointerUp(const engine::PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const engine::PointerEventData& e) override { Note("click", e); }
  // Any step of the world adds these lines, so tests that step either clear the journal, expect
  // them or count just the entries they need.
  void Update() override {
    if (journal) journal->push_back(GetGameObject().GetName() + " update");
  }

 private:
  // The first name is the object that received the event, the last one the object under the
  // pointer. Play hearing pointer 0 lifted over nothing gives "Play up p0 over -".
  void Note(const char* what, const engine::PointerEventData& e) {
    if (!journal) return;
    const engine::GameObject* over = e.pointerCurrent.Get();
    journal->push_back(GetGameObject().GetName() + " " + what + " p" + std::to_string(e.pointerId) + " over " +
                       (over ? over->GetName() : "-"));
  }
};

// A component whose public method a button calls through scene data.
class ClickCounter : public engine::Component {
 public:
  int clicks = 0;
  std::vector<std::string>* journal = nullptr;
  // The count goes up even without a journal, so a test can check either one.
  void Count() {
    ++clicks;
    if (journal) journal->push_back("bound Count");
  }
};

// Scene files in the tests below refer to the component by this type name and to the method as
// "Count"; both strings must match them.
ENGINE_REGISTER_COMPONENT(ClickCounter, "UiTestClickCounter") { t.Method("Count", &ClickCounter::Count); }

}  // namespace ui_test

namespace {

using engine::Button;
using engine::GameObject;
using engine::UiSystem;
using ui_test::PointerRecorder;

// A "Play" button with a recorder beside it, and a plain "Elsewhere" control.
class PointerTest : public ::testing::Test {
 protected:
  // The button is added before the recorder, and the expected lists have "onClick" ahead of the
  // recorder's "Play click". Keep that order when adding components here.
  PointerTest()
      : play_(w_->CreateObject("Play")),
        elsewhere_(w_->CreateObject("Elsewhere")),
        button_(play_.AddComponent<Button>()),
        recorder_(play_.AddComponent<PointerRecorder>()),
        elsewhereRecorder_(elsewhere_.AddComponent<PointerRecorder>()),
        ui_(w_->GetSystem<UiSystem>()) {
    recorder_.journal = &journal_;
    elsewhereRecorder_.journal = &journal_;
    button_.onClick.AddListener([this] { journal_.push_back("onClick"); });
  }

  // Members are initialised in the order of declaration. The world must come first, because the
  // references below are taken from objects and systems inside it.
  testing_support::TestWorld w_;
  GameObject& play_;
  GameObject& elsewhere_;
  Button& button_;
  PointerRecorder& recorder_;
  PointerRecorder& elsewhereRecorder_;
  UiSystem& ui_;
  std::vector<std::string> journal_;
};

TEST_F(PointerTest, ReleaseGoesToThePressedControlWhereverThePointerIsLifted) {
  struct Case {
    const char* over;  // "Play", "Elsewhere" or nullptr
    std::vector<std::string> expected;
  };
  // The release is heard by Play in all three cases, with `over` telling where the pointer was. A
  // click needs press and release on the same control, so just the first case has one.
  const Case cases[] = {
      {"Play", {"Play down p0 over Play", "Play up p0 over Play", "onClick", "Play click p0 over Play"}},
      {"Elsewhere", {"Play down p0 over Play", "Play up p0 over Elsewhere"}},
      {nullptr, {"Play down p0 over Play", "Play up p0 over -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over ? c.over : "nothing");
    // The cases share one fixture, so what the previous case wrote has to go first.
    journal_.clear();
    ASSERT_TRUE(ui_.PressControl(play_));
    EXPECT_EQ(ui_.PressedControl(), &play_);
    GameObject* over = c.over ? w_->Find(c.over) : nullptr;
    ui_.ReleasePointer(0, over);
    EXPECT_EQ(journal_, c.expected);
    EXPECT_FALSE(ui_.IsPointerDown());
  }
}

TEST_F(PointerTest, ButtonClicksOnlyWhileInteractableAtPressAndRelease) {
  struct Case {
    bool atPress;
    bool atRelease;
    bool clicks;
  };
  // The last row matters as much as the third: turning the button interactable after the press
  // does not make the release a click.
  const Case cases[] = {{true, true, true}, {false, false, false}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "press " << c.atPress << " release " << c.atRelease);
    journal_.clear();
    button_.interactable = c.atPress;
    ui_.PressControl(play_);
    button_.interactable = c.atRelease;
    ui_.ReleasePointer(0, &play_);
    // The pointer handlers hear the press and release either way.
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "Play up p0 over Play"), 1);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "onClick"), c.clicks ? 1 : 0);
  }
  button_.interactable = false;
  journal_.clear();
  // Click runs press and release at once, while Tap leaves its release to the next frame, so the
  // steps below are needed before the count means anything. The recorders' updates land in the
  // journal too, which is why just "onClick" is counted.
  ui_.Click(button_);
  ui_.Tap(play_);
  w_.Step(2);
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "onClick"), 0);
}

TEST_F(PointerTest, InactiveOrDisabledControlsReceiveNothing) {
  // An inactive object takes no press at all.
  play_.SetActive(false);
  EXPECT_FALSE(ui_.PressControl(play_));
  EXPECT_FALSE(ui_.IsPointerDown());
  play_.SetActive(true);

  // Deactivated between press and release: the release is lost with the control.
  ui_.PressControl(play_);
  play_.SetActive(false);
  ui_.ReleasePointer(0, &play_);
  // Reactivating the object must not deliver the lost release late: the journal still ends with
  // the press.
  play_.SetActive(true);
  EXPECT_EQ(journal_, std::vector<std::string>{"Play down p0 over Play"});

  // A disabled button (or handler) is skipped; the other components still hear.
  journal_.clear();
  button_.SetEnabled(false);
  ui_.Click(button_);
  EXPECT_EQ(journal_, (std::vector<std::string>{"Play down p0 over Play", "Play up p0 over Play", "Play click p0 over Play"}));
  button_.SetEnabled(true);
  // Now the other way round: the recorder is silent and the button still fires its listener.
  recorder_.SetEnabled(false);
  journal_.clear();
  ui_.Click(button_);
  EXPECT_EQ(journal_, std::vector<std::string>{"onClick"});
}

TEST_F(PointerTest, ControlDestroyedWhilePressedIsForgotten) {
  ui_.PressControl(play_);
  w_->Destroy(play_);
  // The destruction is checked after a full step, and the press is forgotten by then without any
  // release.
  w_.Step();
  EXPECT_EQ(ui_.PressedControl(), nullptr);
  // The press and the update of Elsewhere's recorder are in the journal by now. Clearing it leaves
  // just what the release below causes.
  journal_.clear();
  ui_.ReleasePointer(0, nullptr);
  EXPECT_FALSE(ui_.IsPointerDown());
  EXPECT_TRUE(journal_.empty());
}

TEST_F(PointerTest, TapReleasesAtTheStartOfTheNextFrame) {
  w_.Step();  // both recorders have started
  journal_.clear();
  ASSERT_TRUE(ui_.Tap(play_));
  // Tap sends the press at once and nothing more, and the pointer counts as down until the next
  // frame.
  EXPECT_EQ(journal_, std::vector<std::string>{"Play down p0 over Play"});
  EXPECT_TRUE(ui_.IsPointerDown());
  w_.Step();
  // The release and click stand before both update lines, so components updating in that frame
  // already see the click's effects.
  EXPECT_EQ(journal_, (std::vector<std::string>{"Play down p0 over Play", "Play up p0 over Play", "onClick",
                                                "Play click p0 over Play", "Play update", "Elsewhere update"}));
  EXPECT_FALSE(ui_.IsPointerDown());
}

TEST_F(PointerTest, NewPressOfAHeldPointerEndsTheEarlierOne) {
  // Held: released over nothing. A pending tap: released over its control first.
  ui_.PressControl(play_);
  ui_.PressControl(elsewhere_);
  ui_.Tap(play_);
  ui_.PressControl(elsewhere_);
  // Pressing Elsewhere ends the hold on Play with "over -" and no click, and the tap ends the hold
  // on Elsewhere the same way. The last press finds the tap's release still pending, so Play gets
  // its up and click right then, without waiting for a frame, before Elsewhere's down.
  EXPECT_EQ(journal_, (std::vector<std::string>{"Play down p0 over Play", "Play up p0 over -", "Elsewhere down p0 over Elsewhere",
                                                "Elsewhere up p0 over -", "Play down p0 over Play", "Play up p0 over Play",
                                                "onClick", "Play click p0 over Play", "Elsewhere down p0 over Elsewhere"}));
  EXPECT_EQ(ui_.PressedControl(), &elsewhere_);
}

TEST_F(PointerTest, PointersAreIndependent) {
  // The second press uses another pointer id, so it does not end the first as it would in the test
  // above.
  ui_.PressControl(play_, 0);
  ui_.PressControl(elsewhere_, 1);
  ui_.ReleasePointer(1, &play_);  // finger 1 was on Elsewhere: no click for Play
  ui_.ReleasePointer(0, &play_);
  EXPECT_EQ(journal_, (std::vector<std::string>{"Play down p0 over Play", "Elsewhere down p1 over Elsewhere", "Elsewhere up p1 over Play",
                                                "Play up p0 over Play", "onClick", "Play click p0 over Play"}));
}

TEST_F(PointerTest, ThrowingHandlerIsLoggedAndTheOthersStillHear) {
  engine::LogCapture log;
  // A second recorder on the same object stands for the other handlers that must still be called.
  auto& second = play_.AddComponent<PointerRecorder>();
  second.journal = &journal_;
  recorder_.throwOnDown = true;
  ui_.Click(button_);
  // Two entries: the failing recorder notes the press before it throws, and the second one hears
  // it as well.
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "Play down p0 over Play"), 2);
  // A failed down handler does not cancel the press, so the release still makes a click.
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "onClick"), 1);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error),
            std::vector<std::string>{"Exception in Component.OnPointerDown on 'Play': down failed"});
}

TEST_F(PointerTest, EventPositionIsTheControlsAnchoredPosition) {
  // Keeps the position of each press and release in the order they arrive.
  struct Probe : engine::Component, engine::IPointerDownHandler, engine::IPointerUpHandler {
    std::vector<glm::vec2> positions;
    void OnPointerDown(const engine::PointerEventData& e) override { positions.push_back(e.position); }
    void OnPointerUp(const engine::PointerEventData& e) override { positions.push_back(e.position); }
  };
  auto& probe = play_.AddComponent<Probe>();
  play_.AddComponent<engine::RectTransform>().anchoredPosition = {120.0f, -40.0f};
  elsewhere_.AddComponent<engine::RectTransform>().anchoredPosition = {5.0f, 6.0f};
  ui_.PressControl(play_);
  ui_.ReleasePointer(0, &elsewhere_);
  ui_.PressControl(play_);
  ui_.ReleasePointer(0, nullptr);
  // A press takes the pressed control's position, (120,-40). A release over Elsewhere takes that
  // control's, (5,6). A release over nothing falls back to the pressed control, (120,-40) again.
  EXPECT_EQ(probe.positions, (std::vector<glm::vec2>{{120, -40}, {5, 6}, {120, -40}, {120, -40}}));
}

TEST(ButtonSceneData, BoundCallsAndCodeListenersBothFire) {
  testing_support::TempDir dir;
  // The target names the object and, after the colon, the component on it. The test further down
  // gives the object's name alone.
  const auto file = dir.Write("menu.json", R"({"objects": [
    {"name": "Counter", "components": [{"type": "UiTestClickCounter"}]},
    {"name": "Canvas", "children": [{"name": "Play", "components": [
      {"type": "Button", "fields": {"interactable": true,
        "onClick": [{"target": "Counter:UiTestClickCounter", "method": "Count"}]}}]}]}]})");
  testing_support::TestWorld w;
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(file)) << w->Scenes().LastError();
  GameObject* play = w->Find("Canvas/Play");
  ASSERT_NE(play, nullptr);
  auto* button = play->GetComponent<Button>();
  auto* counter = w->Find("Counter")->GetComponent<ui_test::ClickCounter>();
  ASSERT_NE(button, nullptr);
  std::vector<std::string> journal;
  // Set after loading, because the scene data gives the component no journal.
  counter->journal = &journal;
  button->onClick.AddListener([&] { journal.push_back("code listener"); });

  w->GetSystem<UiSystem>().Click(*button);
  // Calls bound in the scene run ahead of listeners added in code.
  EXPECT_EQ(journal, (std::vector<std::string>{"bound Count", "code listener"}));
  button->interactable = false;
  w->GetSystem<UiSystem>().Click(*button);
  // Still 1 after two clicks: turning the button non-interactable stops the bound call too.
  EXPECT_EQ(counter->clicks, 1);
}

TEST(ButtonSceneData, NonInteractableFromSceneNeverFires) {
  testing_support::TempDir dir;
  const auto file = dir.Write("s.json", R"({"objects": [
    {"name": "Counter", "components": [{"type": "UiTestClickCounter"}]},
    {"name": "Play", "components": [{"type": "Button", "fields": {"interactable": false,
        "onClick": [{"target": "Counter", "method": "Count"}]}}]}]})");
  testing_support::TestWorld w;
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(file)) << w->Scenes().LastError();
  auto& ui = w->GetSystem<UiSystem>();
  ui.Click(*w->Find("Play")->GetComponent<Button>());
  // Tap takes the object instead of the button, and its release comes with the steps below, so
  // both ways of clicking are covered.
  ui.Tap(*w->Find("Play"));
  w.Step(2);
  EXPECT_EQ(w->Find("Counter")->GetComponent<ui_test::ClickCounter>()->clicks, 0);
}

}  // namespace
