/*
 * Checks the locked door, the free door and the trigger that lets the parents use a free door, by
 * acting on them and reading their state, log lines, sounds and final harness rotation. Doors look
 * up an objective by the current level and objective index, which live in shared game state, so
 * tests set both just before acting. A frame has to run after a door is made, because its start-up
 * prepares that lookup. Captures and sound lists are begun right before the act, so that they hold
 * its effects alone.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/Door.h"
#include "game/level_play/DoorHandler.h"
#include "game/level_play/DoorTriggerAi.h"
#include "game/level_play/Pickables.h"

namespace interaction_test {
namespace {

using Lines = std::vector<std::string>;

// Adds builders for doors and keys to the interaction scene, and readers for results. SettlesAt
// and Pulsing run frames themselves, so checks on the immediate outcome have to come before them.
class Doors : public InteractionFixture {
 protected:
  template <class D>
  D& MakeDoor(const std::string& name, const std::string& myName) {
    // The swing turns the harness, a child of the door. Spawn sets a position but no rotation, so
    // the harness starts out unturned and its world angles can be compared with plain values.
    D& door = Spawn<D>(name);
    door.myName = myName;
    door.doorHarness = world().CreateObject(name + " harness", &door.GetTransform()).GetTransform().AsRef();
    return door;
  }
  Pickables& Key(const std::string& name) {
    Pickables& key = Spawn<Pickables>(name);
    key.myPickableName = PickableName::carKeys;  // a kind whose handler only clicks
    key.itemName = name;
    return key;
  }
  // Whether the harness rests at these world angles once the swing has run.
  static bool SettlesAt(engine::World& w, const engine::Ref<engine::Transform>& harness, glm::vec3 degrees) {
    // At 60 frames a second this is just over half a second, enough for a swing to finish.
    // Rotations are compared instead of angle triples, since different triples can describe the
    // same orientation.
    w.StepFrames(31);
    return engine::SameRotation(harness->GetRotation(), engine::EulerToQuat(degrees), 1e-3f);
  }
  // This Part's own log lines; after "called", the objective index the free door prints
  // last.
  static Lines DoorLines(const engine::LogCapture& log) {
    Lines out;
    const Lines all = log.Lines();
    for (const std::string& line : all)
      if (line == "Door Opened" || line == "Door Closed" || line == "called" || line.starts_with("Door Caller") ||
          line.starts_with("Intraction with the door "))
        out.push_back(line);
    // The index is logged as a bare number that no prefix could match, so it is taken by position.
    // This works only while it is the last line of the whole capture: after "called", an "4" at
    // the end becomes the last entry.
    if (std::find(out.begin(), out.end(), "called") != out.end()) out.push_back(all.back());
    return out;
  }
  bool Carried(Pickables& p) { return inventory().HasItem(p.AsRef<IInteractable>()); }
  // Ten frames are a third of one half-second run of the pulse, long enough for the scale to fall
  // visibly below 1. A button at rest stays at 1 and fails the 0.99 limit.
  bool Pulsing() { world().StepFrames(10); return canvas().customUIButton->GetTransform().GetLocalScale().x < 0.99f; }
};

TEST_F(Doors, LockedDoorOutcomesByKeyLevelIndexAndName) {
  struct Case {
    const char* name;
    Level level;
    int index;
    const char* myName;
    bool keySet;
    bool keyCarried;
    bool presetUnlocked;
    bool opens;
    Lines lines;
    int completions;
    bool keyStillCarried;
  };
  // A carried key or a preset unlock opens the door; the objective is a separate matter. At Pilot
  // 2 the lookup logs a second "Door Opened" and whether the name matched, and only "My Room Door"
  // completes the objective and takes the key. At Wexhollow 2 any name completes it and the key
  // stays. At Pilot 1 and 3 the door just opens.
  const Case cases[] = {
      {"room door, key carried, Pilot 2", Level::Pilot, 2, "My Room Door", true, true, false, true,
       {"Door Opened", "Door Opened", "Door CallerTrue"}, 1, false},
      {"other door, key carried, Pilot 2", Level::Pilot, 2, "Cellar", true, true, false, true,
       {"Door Opened", "Door Opened", "Door CallerFalse"}, 0, true},
      {"any door, Wexhollow 2", Level::Wexhollow, 2, "Cellar", true, true, false, true, {"Door Opened", "Door Opened"}, 1, true},
      {"no objective at Pilot 1", Level::Pilot, 1, "My Room Door", true, true, false, true, {"Door Opened"}, 0, true},
      {"key not carried", Level::Pilot, 2, "My Room Door", true, false, false, false, {}, 0, false},
      {"no key set", Level::Pilot, 2, "My Room Door", false, false, false, false, {}, 0, false},
      {"preset unlocked, no key", Level::Pilot, 3, "My Room Door", false, false, true, true, {"Door Opened"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Door& door = MakeDoor<Door>(c.name, c.myName);
    Pickables& key = Key(std::string("Key for ") + c.name);
    if (c.keySet) door.myKey = key.AsRef<Pickables>();
    // doorIsOpen means unlocked, while isOpen tells which way the door has swung. The two differ
    // after a door has been unlocked and closed again.
    door.doorIsOpen = c.presetUnlocked;
    world().Step();
    // Picked up before the sounds are cleared, so the key's own click does not count among the
    // door's sounds.
    if (c.keyCarried) key.Interact();
    SetLevel(c.level, c.index);
    // The same canvas serves all rows, and a refusal sets this flag, so it would otherwise carry
    // over into the next row.
    canvas().isBlinkNeeded = false;
    engine::LogCapture log;
    ClearSounds();
    door.Interact();
    EXPECT_EQ(door.isOpen, c.opens);
    EXPECT_EQ(door.doorIsOpen, c.opens || c.presetUnlocked);
    EXPECT_EQ(DoorLines(log), c.lines);
    EXPECT_EQ(Completions(log), c.completions);
    EXPECT_EQ(Carried(key), c.keyStillCarried);
    EXPECT_EQ(Sounds(), c.opens ? Lines{"DoorOpen"} : Lines{});
    if (c.opens) {
      // A locked door rests with its harness tipped by -90 degrees about x, open or closed; the
      // swing changes only the y angle, here from 0 to the default 90.
      EXPECT_TRUE(SettlesAt(world(), door.doorHarness, {-90.0f, 90.0f, 0.0f}));
    } else {
      EXPECT_EQ(banner().tnstructionText->text, "Find the key first");
      EXPECT_TRUE(canvas().isBlinkNeeded);
    }
  }
}

TEST_F(Doors, AnUnlockedDoorStaysUnlockedAfterItsKeyIsTakenAndEverySwingLooksUpTheObjective) {
  Door& door = MakeDoor<Door>("Room door", "My Room Door");
  Pickables& key = Key("Room key");
  door.myKey = key.AsRef<Pickables>();
  // Replaces the default of 90, so the rest angle checked below shows that the swing follows this
  // field.
  door.openRotation = 120.0f;
  world().Step();
  key.Interact();
  SetLevel(Level::Pilot, 2);
  door.Interact();  // opens, completes the objective, takes the key
  EXPECT_FALSE(Carried(key));
  EXPECT_TRUE(SettlesAt(world(), door.doorHarness, {-90.0f, 120.0f, 0.0f}));

  SetLevel(Level::Pilot, 2);  // as if the objective were still open: the closing swing acts too
  engine::LogCapture log;
  ClearSounds();
  // The key is gone by now, so the door moves only because it was left unlocked.
  door.Interact();
  EXPECT_FALSE(door.isOpen);
  // The second "Door Opened" comes from the objective lookup and not from the swing, which is why
  // it appears even though the door has just closed.
  EXPECT_EQ(DoorLines(log), (Lines{"Door Closed", "Door Opened", "Door CallerTrue"}));
  EXPECT_EQ(Completions(log), 1);
  EXPECT_EQ(Sounds(), Lines{"DoorClose"});
  EXPECT_TRUE(SettlesAt(world(), door.doorHarness, {-90.0f, 0.0f, 0.0f}));
}

TEST_F(Doors, FreeDoorOutcomesByLevelIndexAndName) {
  struct Case {
    const char* name;
    Level level;
    int index;
    const char* myName;
    Lines lines;
    int completions;
    bool caught;
    bool blink;
    Lines sounds;
  };
  // The door opens in each row, and the True or False in the log tells whether the lookup found an
  // objective. When it did, the door sounds. Pilot 1 then leads to the Caught panel whatever the
  // name, and Wexhollow 2 completes only for "MainDoor". When it did not, the door is silent and
  // the hint button pulses.
  const Case cases[] = {
      {"Pilot 1 gives the boy away", Level::Pilot, 1, "Any door", {"Door Opened", "Intraction with the door True"}, 0, true, false,
       {"DoorOpen"}},
      {"main door, Wexhollow 2", Level::Wexhollow, 2, "MainDoor",
       {"Door Opened", "Intraction with the door True", "called", "4"}, 1, false, false, {"DoorOpen"}},
      {"other door, Wexhollow 2", Level::Wexhollow, 2, "Kitchen", {"Door Opened", "Intraction with the door True"}, 0, false, false,
       {"DoorOpen"}},
      {"no objective, Pilot 3", Level::Pilot, 3, "MainDoor", {"Door Opened", "Intraction with the door False"}, 0, false, true, {}},
      {"no objective, Wexhollow 1", Level::Wexhollow, 1, "MainDoor", {"Door Opened", "Intraction with the door False"}, 0, false,
       true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the frame below runs, because a free door takes over the current level at its
    // start-up.
    ReferenceManager::CurrentLevel = c.level;
    DoorHandler& door = MakeDoor<DoorHandler>(c.name, c.myName);
    world().Step();
    SetLevel(c.level, c.index);
    // The first row leaves the Caught panel up, which would make the later rows look caught as
    // well.
    canvas().StateChanger(CanvasStates::Controls);
    canvas().isBlinkNeeded = false;
    engine::LogCapture log;
    ClearSounds();
    door.Interact();
    EXPECT_TRUE(door.isOpen);
    EXPECT_EQ(DoorLines(log), c.lines);
    EXPECT_EQ(Completions(log), c.completions);
    EXPECT_EQ(canvas().currentState == CanvasStates::Caught, c.caught);
    EXPECT_EQ(canvas().isBlinkNeeded, c.blink);
    // Runs ten frames, so it follows the checks on the flag and panel. The swing needs the frames
    // that SettlesAt adds after it.
    EXPECT_EQ(Pulsing(), c.blink);
    EXPECT_EQ(Sounds(), c.sounds);
    EXPECT_TRUE(SettlesAt(world(), door.doorHarness, {0.0f, 90.0f, 0.0f}));
  }
}

TEST_F(Doors, ACheckpointShutsAFreeDoorAndTwoQuickSwingsBothToggle) {
  DoorHandler& door = MakeDoor<DoorHandler>("Hall door", "Hall");
  world().Step();
  SetLevel(Level::Pilot, 3);
  // Only the flag changes here; the harness has not turned. The next use flips the flag to false
  // and swings towards the closed angle, so the door ends shut even though it never looked open.
  door.isOpen = true;  // as the checkpoint sets it, whatever the door showed
  door.Interact();
  EXPECT_FALSE(door.isOpen);
  EXPECT_TRUE(SettlesAt(world(), door.doorHarness, {0.0f, 0.0f, 0.0f}));

  door.Interact();
  world().StepFrames(5);
  // Five frames into the opening, the flag flips back and the later swing decides where the
  // harness rests: at 0 and not at 90 or somewhere between.
  door.Interact();  // the first swing is still running
  EXPECT_FALSE(door.isOpen);
  EXPECT_TRUE(SettlesAt(world(), door.doorHarness, {0.0f, 0.0f, 0.0f}));
}

TEST_F(Doors, TheParentsToggleAFreeDoorThroughItsTriggerByTag) {
  struct Case {
    const char* tag;
    bool startOpen;
    bool afterEnter;
    bool afterExit;
    Lines sounds;
  };
  // Entering and leaving each toggle the door, so one that was left open closes on entry and opens
  // on exit. A walker with another tag changes nothing.
  const Case cases[] = {
      {"Ai", false, true, false, {"DoorOpen", "DoorClose"}},
      {"Ai", true, false, true, {"DoorClose", "DoorOpen"}},
      {"Player", false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.startOpen ? ", left open" : ", closed"));
    DoorHandler& door = MakeDoor<DoorHandler>(std::string("Door ") + c.tag, "Door");
    door.isOpen = c.startOpen;
    engine::GameObject& volume = world().CreateObject("Door trigger");
    volume.GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    auto& trigger = volume.AddComponent<engine::BoxCollider>();
    trigger.size = glm::vec3(2.0f);
    trigger.isTrigger = true;
    volume.AddComponent<DoorTriggerAi>().doorHandler = door.AsRef<DoorHandler>();
    engine::GameObject& walker = world().CreateObject("Walker");
    walker.SetTag(c.tag);
    walker.GetTransform().SetPosition({20.0f, 0.0f, 5.0f});
    walker.AddComponent<engine::BoxCollider>().size = glm::vec3(0.5f);
    // Lets both objects start up while the walker is still clear of the volume: it stands 5 units
    // away, and the two boxes reach only 1 and 0.25 from their centres. The move inside is then
    // seen as an entry.
    world().Step();
    engine::LogCapture log;
    ClearSounds();
    walker.GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    world().Step();
    EXPECT_EQ(door.isOpen, c.afterEnter);
    walker.GetTransform().SetPosition({20.0f, 0.0f, -5.0f});
    world().Step();
    EXPECT_EQ(door.isOpen, c.afterExit);
    EXPECT_EQ(Sounds(), c.sounds);
    EXPECT_TRUE(LinesStartingWith(log, "Intraction").empty()) << "no objective lookup";
    // The next row puts its volume in the same place. If this one stayed, the next walker would
    // also toggle the old door and add its sounds to the list.
    world().Destroy(volume);
    world().Destroy(walker);
  }
}

TEST_F(Doors, TheAiOperatesAFreeDoorOnlyInItsLevelBeforeStartUp) {
  // Before start-up the scene's level stands; start-up replaces it with the current level.
  DoorHandler& door = MakeDoor<DoorHandler>("Early door", "Door");
  door.requireLevelToUnlock = Level::Wexhollow;
  ReferenceManager::CurrentLevel = Level::Pilot;
  // The door wants Wexhollow while the current level is Pilot, so the call is ignored. After the
  // frame both are Pilot and the same call opens it.
  door.InteractionByAi();
  EXPECT_FALSE(door.isOpen);
  world().Step();
  EXPECT_EQ(door.requireLevelToUnlock, Level::Pilot);
  door.InteractionByAi();
  EXPECT_TRUE(door.isOpen);
}

TEST_F(Doors, ADoorUsedBeforeItsStartUpFindsNoObjective) {
  // At a pair both maps would hold; neither door has started yet.
  Door& locked = MakeDoor<Door>("Early locked", "My Room Door");
  // Unlocked by hand, so that the missing objective is the only thing under test and no key is
  // needed.
  locked.doorIsOpen = true;
  DoorHandler& free = MakeDoor<DoorHandler>("Early free", "My Room Door");
  SetLevel(Level::Wexhollow, 2);
  engine::LogCapture log;
  // No frame has run since the doors were made. Both still swing open, but at a pair that would
  // otherwise complete something, neither does, and the free door treats it as a miss and asks for
  // the hint pulse.
  locked.Interact();
  free.Interact();
  EXPECT_TRUE(locked.isOpen);
  EXPECT_TRUE(free.isOpen);
  EXPECT_EQ(DoorLines(log), (Lines{"Door Opened", "Door Opened", "Intraction with the door False"}));
  EXPECT_EQ(Completions(log), 0);
  EXPECT_TRUE(canvas().isBlinkNeeded);
}

TEST_F(Doors, WithoutASoundServiceDoorsAndItemsDoEverythingButTheSound) {
  world().Destroy(*Quillmere::SoundManager::instance);
  // The destroyed service reads as empty once a frame has passed, which the assertion below
  // confirms before anything is used.
  world().Step();
  ASSERT_FALSE(Quillmere::SoundManager::instance);
  Door& door = MakeDoor<Door>("Room door", "My Room Door");
  Pickables& key = Spawn<Pickables>("Room key");
  key.itemName = "My Room Key";  // of kind Key: completes the objective at Pilot 1
  door.myKey = key.AsRef<Pickables>();
  DoorHandler& free = MakeDoor<DoorHandler>("Main door", "MainDoor");
  world().Step();
  engine::LogCapture log;
  ClearSounds();
  // Each of the three acts gets its own level and index, so none depends on where the one before
  // left the objective. Together they give the three completions counted below: the key at Pilot
  // 1, the room door at Pilot 2 and the main door at Wexhollow 2.
  SetLevel(Level::Pilot, 1);
  key.Interact();
  SetLevel(Level::Pilot, 2);
  door.Interact();
  SetLevel(Level::Wexhollow, 2);
  free.Interact();
  EXPECT_TRUE(door.isOpen);
  EXPECT_TRUE(free.isOpen);
  EXPECT_FALSE(Carried(key)) << "the room door took its key";
  EXPECT_EQ(Completions(log), 3);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_FALSE(log.HasErrors());
}

TEST_F(Doors, PickUpAndDropOnlyLogWhileTheLoggerIsOn) {
  Door& locked = MakeDoor<Door>("Locked", "L");
  DoorHandler& free = MakeDoor<DoorHandler>("Free", "F");
  for (bool logger : {true, false}) {
    GlobalConstant::isLogger = logger;
    engine::LogCapture log;
    locked.PickUp();
    locked.Drop();
    free.PickUp();
    free.Drop();
    // The whole capture is compared, not just door lines, so with the logger off the four calls
    // must leave it completely empty.
    EXPECT_EQ(log.Lines(), logger ? (Lines{"Cannot pick up the door.", "Cannot drop the door.", "Cannot pick up the door.",
                                           "Cannot drop the door."})
                                  : Lines{});
  }
}

}  // namespace
}  // namespace interaction_test
