/*
 * Exercises TV, TVMoreGames and Drawer by calling Interact, PickUp and Drop directly, without the
 * view ray or the pick button. The Television fixture creates one remote and one set of batteries,
 * and the TVs from MakeTv refer to that same pair, so what the boy carries is set through the
 * inventory before a use. DrawerSlide puts a drawer between two local positions and steps frames
 * to watch it move. Many checks compare whole log lines, and GlobalConstant::isLogger decides
 * whether the drawer writes its own.
 */
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "engine/core/Math.h"
#include "engine/device/Device.h"
#include "game/level_play/Drawer.h"
#include "game/level_play/Pickables.h"
#include "game/level_play/TV.h"
#include "game/level_play/TVMoreGames.h"

namespace interaction_test {
namespace {

using Lines = std::vector<std::string>;

class Television : public InteractionFixture {
 protected:
  void SetUp() override {
    InteractionFixture::SetUp();
    remote_ = &Spawn<Pickables>("Remote");
    remote_->myPickableName = PickableName::carKeys;  // handlers that only click
    batteries_ = &Spawn<Pickables>("Batteries");
    batteries_->myPickableName = PickableName::carKeys;
  }
  TV& MakeTv(const std::string& name) {
    TV& tv = Spawn<TV>(name);
    tv.remotePickable = remote_->AsRef<Pickables>();
    tv.batteries = batteries_->AsRef<Pickables>();
    engine::GameObject& screen = world().CreateObject(name + " screen");
    // The screen starts hidden, so finding it active after a use shows that the TV switched it on.
    screen.SetActive(false);
    tv.screenObject = screen.AsRef();
    return tv;
  }
  // Brings the inventory to the wanted state whatever it was before. An item already held is not
  // added again, and removal repeats until none is left, because the inventory can hold the same
  // item more than once.
  void Carry(Pickables& p, bool carried) {
    const auto item = p.AsRef<IInteractable>();
    if (carried && !inventory().HasItem(item)) inventory().AddItem(item);
    if (!carried)
      while (inventory().HasItem(item)) inventory().RemoveItem(item);
  }
  // Keeps the switching lines alone, so that other lines logged by the same use cannot upset the
  // comparison.
  static Lines TvLines(const engine::LogCapture& log) {
    Lines out;
    for (const std::string& line : log.Lines())
      if (line.starts_with("TV turned")) out.push_back(line);
    return out;
  }

  Pickables* remote_ = nullptr;
  Pickables* batteries_ = nullptr;
};

TEST_F(Television, OutcomesByItemsCarriedLevelAndIndex) {
  struct Case {
    const char* name;
    bool remote;
    bool batteries;
    Level level;
    int index;
    bool presetOn;
    bool used;        // switched, and the TV object hidden
    bool objective;   // the upstairs objective shown, both items taken
  };
  // Both items are needed for a use to count. The objective also needs Pilot, index 5 and a TV
  // that ends up on: with the preset on, the same use switches it off, shows no objective and
  // takes nothing.
  const Case cases[] = {
      {"remote only", true, false, Level::Pilot, 5, false, false, false},
      {"batteries only", false, true, Level::Pilot, 5, false, false, false},
      {"neither", false, false, Level::Pilot, 5, false, false, false},
      {"both, Pilot 5", true, true, Level::Pilot, 5, false, true, true},
      {"both, Pilot 4", true, true, Level::Pilot, 4, false, true, false},
      {"both, Wexhollow 5", true, true, Level::Wexhollow, 5, false, true, false},
      {"both, preset on, Pilot 5", true, true, Level::Pilot, 5, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A use that counts hides the TV's object, so the next case needs a TV of its own.
    TV& tv = MakeTv(c.name);
    tv.isOn = c.presetOn;
    world().Step();
    // Inventory, panel, canvas and banner live on from case to case, so they are set again here.
    // After "both, Pilot 5" has taken the items, for instance, the next case has to get them back.
    Carry(*remote_, c.remote);
    Carry(*batteries_, c.batteries);
    SetLevel(c.level, c.index);
    objectivePanel().tvObjective = false;
    objectivePanel().currentObjective.clear();
    canvas().StateChanger(CanvasStates::Controls);
    banner().tnstructionText->text.clear();
    engine::LogCapture log;
    tv.Interact();
    EXPECT_EQ(tv.GetGameObject().ActiveSelf(), !c.used);
    // A use flips the preset and a refusal keeps it.
    const bool on = c.used ? !c.presetOn : c.presetOn;
    EXPECT_EQ(tv.isOn, on);
    // After a refusal the screen is still hidden, as MakeTv left it.
    EXPECT_EQ(tv.screenObject->ActiveSelf(), c.used && on);
    EXPECT_EQ(TvLines(log), c.used ? Lines{on ? "TV turned ON" : "TV turned OFF"} : Lines{});
    EXPECT_EQ(objectivePanel().tvObjective, c.objective);
    EXPECT_EQ(objectivePanel().currentObjective, c.objective ? "Now Run to Upper floor fast" : "");
    EXPECT_EQ(canvas().currentState, c.objective ? CanvasStates::Objectives : CanvasStates::Controls);
    // The items leave the inventory only together with the objective; a plain switch keeps them.
    EXPECT_EQ(inventory().HasItem(remote_->AsRef<IInteractable>()), c.remote && !c.objective);
    EXPECT_EQ(inventory().HasItem(batteries_->AsRef<IInteractable>()), c.batteries && !c.objective);
    EXPECT_EQ(banner().tnstructionText->text, c.used ? "" : "You need the remote and battery to turn on the TV.");
    EXPECT_EQ(Completions(log), 0);
  }
}

TEST_F(Television, UsedAgainAfterItsObjectWasHidden) {
  // Still carrying both: it switches off and hides the screen, with no objective.
  TV& kept = MakeTv("Kept");
  world().Step();
  Carry(*remote_, true);
  Carry(*batteries_, true);
  // Index 4 lets the first use keep both items, which the second use needs in order to switch off.
  SetLevel(Level::Pilot, 4);
  kept.Interact();
  // Capturing starts after the first use, so its "TV turned ON" is not among the lines compared.
  engine::LogCapture log;
  kept.Interact();
  EXPECT_FALSE(kept.isOn);
  EXPECT_FALSE(kept.screenObject->ActiveSelf());
  EXPECT_EQ(TvLines(log), Lines{"TV turned OFF"});

  // After the index-5 use took both items: refused.
  TV& taken = MakeTv("Taken");
  world().Step();
  SetLevel(Level::Pilot, 5);
  // Both items are still carried from the first half. This use switches the TV on and takes them.
  taken.Interact();
  ASSERT_FALSE(inventory().HasItem(remote_->AsRef<IInteractable>()));
  taken.Interact();
  EXPECT_TRUE(taken.isOn);
  EXPECT_EQ(banner().tnstructionText->text, "You need the remote and battery to turn on the TV.");
}

TEST_F(Television, TheMoreGamesTvOpensItsAddressEveryTime) {
  // Built outside the world, so no start-up runs on it and the field still has its initial value.
  TVMoreGames fresh;
  EXPECT_EQ(fresh.moreGamesURL, GlobalConstant::MoreGamesLink) << "the built-in address before start-up";
  // Rules out that the comparison above passed on two empty texts.
  ASSERT_FALSE(fresh.moreGamesURL.empty());

  GlobalConstant::MoreGamesLink = "https://example.org/more";
  TVMoreGames& tv = Spawn<TVMoreGames>("Arcade");
  engine::GameObject& screen = world().CreateObject("Arcade screen");
  screen.SetActive(false);
  tv.screenObject = screen.AsRef();
  world().Step();
  EXPECT_TRUE(screen.ActiveSelf());
  GlobalConstant::MoreGamesLink = "https://example.org/later";  // too late for a started TV
  engine::LogCapture log;
  tv.Interact();
  tv.Interact();
  // This has to be a live reference, because the check after the third use reads the newest entry
  // through it.
  const auto& opened = world().GetSystem<engine::Device>().OpenedUrls();
  EXPECT_EQ(opened, (Lines{"https://example.org/more", "https://example.org/more"}));
  EXPECT_EQ(log.Count("Opening More Games link: https://example.org/more"), 2);

  tv.moreGamesURL.clear();  // unchecked: even an empty address goes out
  tv.Interact();
  EXPECT_EQ(opened.back(), "");
  // Count matches whole lines. Matching by prefix would also take in the two earlier openings and
  // give 3.
  EXPECT_EQ(log.Count("Opening More Games link: "), 1);
}

TEST_F(Television, PickUpAndDropAlwaysLog) {
  // Logging is off, yet both lines must appear, unlike the drawer's, which follow the flag.
  GlobalConstant::isLogger = false;
  TV& tv = MakeTv("Plain");
  TVMoreGames& arcade = Spawn<TVMoreGames>("Arcade");
  engine::LogCapture log;
  tv.PickUp();
  arcade.Drop();
  EXPECT_EQ(log.Lines(), (Lines{"TV cannot be picked up.", "TV cannot be dropped."}));
}

class DrawerSlide : public InteractionFixture {
 protected:
  Drawer& MakeDrawer() {
    Drawer& d = Spawn<Drawer>("Drawer", {0.0f, 0.0f, 0.0f});
    d.closedPosition = {0.0f, 0.0f, 0.0f};
    d.openPosition = {0.0f, 0.0f, 0.4f};
    return d;
  }
  // Reads the local position, the one compared with closedPosition and openPosition.
  glm::vec3 at(Drawer& d) { return d.GetTransform().GetLocalPosition(); }
};

TEST_F(DrawerSlide, APressWhileSlidingIsIgnoredUntilTheSlideCompletes) {
  Drawer& drawer = MakeDrawer();
  engine::LogCapture log;
  drawer.Interact();
  // Ten frames in, the slide is still going; after the 20 frames further down, 30 in all, it has
  // finished.
  world().StepFrames(10);
  drawer.Interact();  // busy: ignored, the line repeats the state
  EXPECT_TRUE(drawer.isOpen);
  EXPECT_TRUE(drawer.isTwining);
  world().StepFrames(20);
  EXPECT_TRUE(engine::NearlyEqual(at(drawer), {0.0f, 0.0f, 0.4f}));
  EXPECT_FALSE(drawer.isTwining);
  drawer.Interact();
  world().StepFrames(30);
  EXPECT_FALSE(drawer.isOpen);
  EXPECT_TRUE(engine::NearlyEqual(at(drawer), {0.0f, 0.0f, 0.0f}));
  // The second "Drawer Opened" comes from the ignored press, which logs the current state without
  // changing it.
  EXPECT_EQ(log.Lines(), (Lines{"Drawer Opened", "Drawer Opened", "Drawer Closed"}));
}

TEST_F(DrawerSlide, APresetBusyFlagKeepsItStillAndTheLinesAreOptional) {
  Drawer& drawer = MakeDrawer();
  // No slide is running that could clear this flag at its end, so the drawer stays busy for the
  // whole test.
  drawer.isTwining = true;
  GlobalConstant::isLogger = false;
  engine::LogCapture log;
  drawer.Interact();
  drawer.PickUp();
  drawer.Drop();
  // Longer than the 30 frames in which a full slide completes, so a slide started by mistake would
  // have moved the drawer.
  world().StepFrames(40);
  EXPECT_FALSE(drawer.isOpen);
  EXPECT_TRUE(engine::NearlyEqual(at(drawer), {0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(log.Lines().empty());
  GlobalConstant::isLogger = true;
  drawer.PickUp();
  drawer.Drop();
  EXPECT_EQ(log.Lines(), (Lines{"Cannot pick up the drawer.", "Cannot drop the drawer."}));
}

}  // namespace
}  // namespace interaction_test
