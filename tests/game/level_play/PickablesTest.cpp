/*
 * Sends items through Pickables::Interact in the fixture's world and checks what the inventory,
 * objectives, sounds, banner and log show afterwards. Most tests spawn and configure items, step
 * the world once so that start-up builds the handler table, and then set the level and objective
 * index. Log capture and sound clearing come right before the action, so only its own effects are
 * counted. An item's kind, its name, the level and the index together decide whether an objective
 * completes.
 */
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "game/level_play/DoorHandler.h"
#include "game/level_play/Pickables.h"

namespace interaction_test {
namespace {

class Items : public InteractionFixture {
 protected:
  Pickables& Item(const std::string& object, PickableName kind, const std::string& itemName) {
    Pickables& p = Spawn<Pickables>(object);
    p.myPickableName = kind;
    p.itemName = itemName;
    return p;
  }
  // This Part's own debug lines.
  static std::vector<std::string> HandlerLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    // Keeps the order and repeats of the matching lines and drops the rest, so a case can compare
    // the whole list exactly.
    for (const std::string& line : log.Lines())
      if (line.starts_with("I am called") || line == "TennisBallPickedUp") out.push_back(line);
    return out;
  }
  bool Carried(Pickables& p) { return inventory().HasItem(p.AsRef<IInteractable>()); }
};

TEST_F(Items, HandlerOutcomesByKindLevelIndexAndName) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    Level level;
    int index;
    PickableName kind;
    const char* itemName;
    // The middle line is the digit 2, the objective index, and whether the name is the one
    // expected: index 1 with the right name gives 21True. GateKey gives 27False at index 7 and
    // still completes.
    Lines lines;
    int completions;
  };
  // Rows mostly pair a completing index with a neighbouring one that does not complete. The car
  // keys rows show that the name GateKey at index 7 completes whatever the kind, and without
  // handler lines.
  const Case cases[] = {
      {"room key at 1", Level::Pilot, 1, PickableName::Key, "My Room Key", {"I am called", "I am called 21True", "I am called 2"}, 1},
      {"room key at 2", Level::Pilot, 2, PickableName::Key, "My Room Key", {"I am called", "I am called 22True"}, 0},
      {"gate key at 7", Level::Pilot, 7, PickableName::Key, "GateKey", {"I am called", "I am called 27False"}, 1},
      {"gate key at 6", Level::Pilot, 6, PickableName::Key, "GateKey", {"I am called", "I am called 26False"}, 0},
      {"key in Wexhollow", Level::Wexhollow, 1, PickableName::Key, "My Room Key", {}, 0},
      {"batteries at 3", Level::Pilot, 3, PickableName::Battery, "BatteruesForRemote",
       {"I am called", "I am called 23True", "I am called 2"}, 1},
      {"batteries misnamed", Level::Pilot, 3, PickableName::Battery, "Batteries", {"I am called", "I am called 23False"}, 0},
      {"remote at 4", Level::Pilot, 4, PickableName::Remote, "Remote", {"I am called", "I am called 24True", "I am called 2"}, 1},
      {"remote at 3", Level::Pilot, 3, PickableName::Remote, "Remote", {"I am called", "I am called 23True"}, 0},
      {"remote in Wexhollow", Level::Wexhollow, 4, PickableName::Remote, "Remote", {}, 0},
      {"tennis ball in Pilot", Level::Pilot, 1, PickableName::TennisBall, "Ball", {"TennisBallPickedUp"}, 0},
      {"car keys named GateKey at 7", Level::Pilot, 7, PickableName::carKeys, "GateKey", {}, 1},
      {"car keys named GateKey at 6", Level::Pilot, 6, PickableName::carKeys, "GateKey", {}, 0},
      {"car keys at 7 by another name", Level::Wexhollow, 7, PickableName::carKeys, "Car Keys", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one world and inventory, so each one spawns its own item and items carried
    // from earlier rows do not count for it.
    Pickables& item = Item(c.name, c.kind, c.itemName);
    world().Step();  // start-up builds the handler table
    SetLevel(c.level, c.index);
    engine::LogCapture log;
    ClearSounds();
    item.Interact();
    EXPECT_FALSE(item.GetGameObject().ActiveSelf()) << "hidden in the level";
    EXPECT_TRUE(Carried(item));
    EXPECT_EQ(HandlerLines(log), c.lines);
    EXPECT_EQ(Completions(log), c.completions);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Click"});
    EXPECT_FALSE(log.HasErrors());
  }
}

TEST_F(Items, TheTennisBallInWexhollowCompletesTheObjectiveAndOpensItsDoor) {
  DoorHandler& door = Spawn<DoorHandler>("Hidden door");
  // Hidden beforehand, so finding it active later proves that the pick-up opened it.
  door.GetGameObject().SetActive(false);
  // The name plays no part for the ball; the level does, as the same kind completes nothing in
  // Pilot.
  Pickables& ball = Item("Ball", PickableName::TennisBall, "anything");
  ball.doorOpened = door.AsRef<DoorHandler>();
  world().Step();
  SetLevel(Level::Wexhollow, 1);
  engine::LogCapture log;
  ClearSounds();
  ball.Interact();
  EXPECT_EQ(Completions(log), 1);
  EXPECT_EQ(canvas().currentState, CanvasStates::Objectives);
  EXPECT_TRUE(door.GetGameObject().ActiveSelf());
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Click"});
}

TEST_F(Items, RequiredItemChains) {
  struct Case {
    const char* name;
    bool flag;
    bool requireSet;
    bool requireCarried;
    bool picked;
  };
  // Only the second row refuses: the flag is on, an item is set and it is not carried. Taking away
  // any one of these conditions lets the pick-up through.
  const Case cases[] = {
      {"flag and item, item carried", true, true, true, true},
      {"flag and item, item not carried", true, true, false, false},
      {"flag without item", true, false, false, true},
      {"item without flag", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pickables& first = Item(std::string("First ") + c.name, PickableName::Key, "first");
    Pickables& second = Item(std::string("Second ") + c.name, PickableName::Remote, "second");
    second.requireItemNeededToInteract = c.flag;
    if (c.requireSet) second.requireItem = first.AsRef<Pickables>();
    second.message = std::string("Need first: ") + c.name;
    world().Step();
    SetLevel(Level::Pilot, 0);
    if (c.requireCarried) first.Interact();
    // Reset after the first item's pick-up, so a true value later comes from the refusal itself.
    canvas().isBlinkNeeded = false;
    engine::LogCapture log;
    ClearSounds();
    second.Interact();
    EXPECT_EQ(Carried(second), c.picked);
    EXPECT_EQ(second.GetGameObject().ActiveSelf(), !c.picked);
    if (!c.picked) {
      EXPECT_EQ(banner().tnstructionText->text, second.message);
      EXPECT_TRUE(banner().GetGameObject().ActiveSelf());
      EXPECT_TRUE(canvas().isBlinkNeeded);
      // A refusal stops before the click and the handler, leaving just the banner and the blink.
      EXPECT_TRUE(Sounds().empty());
      EXPECT_TRUE(HandlerLines(log).empty());
    }
  }
}

TEST_F(Items, ARequiredItemTakenAwayAgainMakesTheDependentItemRefuseAgain) {
  Pickables& remote = Item("Remote", PickableName::Remote, "Remote");
  Pickables& batteries = Item("Batteries", PickableName::Battery, "BatteruesForRemote");
  batteries.requireItemNeededToInteract = true;
  batteries.requireItem = remote.AsRef<Pickables>();
  world().Step();
  remote.Interact();
  // The check asks the inventory at the moment of use, so having once picked up the remote is not
  // enough.
  inventory().RemoveItem(remote.AsRef<IInteractable>());
  batteries.Interact();
  EXPECT_FALSE(Carried(batteries));
  // No message is set in this test, so the banner shows the component's default text.
  EXPECT_EQ(banner().tnstructionText->text, "Find the Prev ITEM first");
}

TEST_F(Items, UsingACarriedItemAgainAddsASecondEntryAndRunsItsHandlerAgain) {
  Pickables& key = Item("Key", PickableName::Key, "My Room Key");
  world().Step();
  SetLevel(Level::Pilot, 3);
  engine::LogCapture log;
  ClearSounds();
  key.Interact();
  key.Interact();  // the view ray still rests on the hidden key
  // The inventory accepts the same item twice, so its size counts pick-ups, not distinct items.
  EXPECT_EQ(inventory().interactables.size(), 2u);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"Click", "Click"}));
  // At index 3 the room key completes nothing, so each run logs one line with this prefix, 23True,
  // and two runs give two.
  EXPECT_EQ(LinesStartingWith(log, "I am called 2").size(), 2u);
}

TEST_F(Items, APickUpBeforeStartUpRunsNoHandler) {
  Pickables& key = Item("Key", PickableName::Key, "My Room Key");
  SetLevel(Level::Pilot, 1);
  engine::LogCapture log;
  ClearSounds();
  // No step has run, so the handler table is still empty. The item is carried and hidden all the
  // same, but the completion that this key brings at index 1 does not happen, nor does the click.
  key.Interact();
  EXPECT_TRUE(Carried(key));
  EXPECT_FALSE(key.GetGameObject().ActiveSelf());
  EXPECT_EQ(Completions(log), 0);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(Items, DropPutsTheItemBackAtTheWorldOrigin) {
  Pickables& key = Item("Key", PickableName::Key, "Spare key");
  // A starting place away from the origin, so the check can tell a drop at the origin from an item
  // left where it was picked up.
  key.GetTransform().SetPosition({3.0f, 1.0f, 4.0f});
  world().Step();
  key.Interact();
  engine::LogCapture log;
  key.Drop();
  EXPECT_TRUE(key.GetGameObject().ActiveSelf());
  EXPECT_EQ(key.GetTransform().GetPosition(), glm::vec3(0.0f));
  EXPECT_FALSE(Carried(key));
  EXPECT_EQ(log.Count("Dropped: Spare key"), 1);
}

}  // namespace
}  // namespace interaction_test
