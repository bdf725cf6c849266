/*
 * Plays timelines that switch game objects on and off and checks the objects, the playback time
 * and the stopped event. A fixture supplies the director, counts its stopped events, and builds
 * targets and assets. Targets carry a component that counts enables and disables, so a test can
 * tell an object that stayed on from one that flickered off and on between two checks. Time
 * advances through Step at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/cinematics/PlayableDirector.h"
#include "engine/cinematics/TimelineAsset.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

using engine::ActivationClip;
using engine::GameObject;
using engine::PlayableDirector;
using engine::PlayState;
using engine::TimelineAsset;

// Counts the transitions of its object; optional actions run inside the hooks.
class Transitions : public engine::Component {
 public:
  void OnEnable() override {
    // The count goes up before the action runs, so an action that starts another playback from
    // inside the hook already sees this transition counted.
    ++enables;
    if (onEnable) onEnable();
  }
  void OnDisable() override {
    ++disables;
    if (onDisable) onDisable();
  }
  int enables = 0;
  int disables = 0;
  std::function<void()> onEnable;
  std::function<void()> onDisable;
};

class Director : public ::testing::Test {
 protected:
  Director() {
    director = &w->CreateObject("Director").AddComponent<PlayableDirector>();
    // The listener captures the fixture and counts how often playback reports its end, which the
    // tests use to tell a stop from a restart.
    director->stopped.AddListener([this] { ++stoppedCount; });
  }

  // A clip target, active or not as the scene left it, with a transition counter.
  GameObject& Target(const std::string& name, bool active = false) {
    GameObject& o = w->CreateObject(name);
    o.SetActive(active);
    // The counter is added after SetActive, so switching the target off during setup is not
    // counted as a disable.
    o.AddComponent<Transitions>();
    return o;
  }
  static Transitions& Counts(GameObject& o) { return *o.GetComponent<Transitions>(); }

  TimelineAsset& Asset(const std::string& name, double duration, std::vector<ActivationClip> clips) {
    TimelineAsset& asset = w->CreateObject(name).AddComponent<TimelineAsset>();
    asset.duration = duration;
    asset.clips = std::move(clips);
    return asset;
  }
  static ActivationClip Clip(GameObject& target, double start, double end) { return {target.AsRef(), start, end}; }

  testing_support::TestWorld w;
  PlayableDirector* director = nullptr;
  int stoppedCount = 0;
};

TEST_F(Director, ClipObjectsFollowThePlaybackTime) {
  GameObject& a = Target("A");
  GameObject& b = Target("B");
  GameObject& c = Target("C");
  GameObject& d = Target("D", true);  // its clip is empty: the asset keeps it off
  // A clip includes its start and excludes its end: B comes on at frame 30 (0.5 s) and A goes off
  // at frame 90 (1.5 s). A's two clips meet at frame 60 without a gap. C's clip runs to 10 s, but
  // the asset's duration of 3 s ends it at frame 180.
  TimelineAsset& asset = Asset("Cut", 3.0,
                               {Clip(a, 0.0, 1.0), Clip(b, 0.5, 2.0), Clip(a, 1.0, 1.5), Clip(c, 2.5, 10.0), Clip(d, 2.0, 2.0)});

  struct Case {
    int frame;  // at 60 frames a second after Play; 0 is the state inside the Play call
    bool a, b, c;
    bool playing;
  };
  const Case cases[] = {
      {0, true, false, false, true},    {29, true, false, false, true}, {30, true, true, false, true},
      {60, true, true, false, true},    {89, true, true, false, true},  {90, false, true, false, true},
      {120, false, false, false, true}, {150, false, false, true, true}, {179, false, false, true, true},
      {180, false, false, false, false}, {240, false, false, false, false},
  };
  director->Play(asset);
  int frame = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE("frame " + std::to_string(k.frame));
    // The table holds absolute frames, so the step covers the difference from the previous row.
    // The first row steps by 0 and sees what Play did by itself.
    w.Step(k.frame - frame);
    frame = k.frame;
    EXPECT_EQ(a.ActiveSelf(), k.a);
    EXPECT_EQ(b.ActiveSelf(), k.b);
    EXPECT_EQ(c.ActiveSelf(), k.c);
    EXPECT_FALSE(d.ActiveSelf());
    EXPECT_EQ(director->state() == PlayState::Playing, k.playing);
    // When playback ends the time goes back to 0 and does not stay at the duration.
    EXPECT_NEAR(director->time(), k.playing ? k.frame / 60.0 : 0.0, 1e-9);
    EXPECT_EQ(stoppedCount, k.playing ? 0 : 1);
  }
  // One enable and one disable per object, even where two clips of A meet at 1 s.
  for (GameObject* o : {&a, &b, &c}) {
    SCOPED_TRACE(o->GetName());
    EXPECT_EQ(Counts(*o).enables, 1);
    EXPECT_EQ(Counts(*o).disables, 1);
  }
  // D began active, and its single disable comes from Play, since a clip from 2 to 2 covers no
  // time.
  EXPECT_EQ(Counts(d).disables, 1);
}

TEST_F(Director, StopSwitchesClipObjectsOffAndRaisesStoppedOnce) {
  GameObject& handler = Target("Handler");
  // Later starts active although its clip begins at 4 s, so Play has to switch it off, and Stop
  // must not bring back the state it had before.
  GameObject& later = Target("Later", true);
  TimelineAsset& asset = Asset("Cut", 5.0, {Clip(handler, 0.0, 5.0), Clip(later, 4.0, 5.0)});
  director->Play(asset);
  w.Step(30);
  ASSERT_TRUE(handler.ActiveSelf());

  director->Stop();
  EXPECT_FALSE(handler.ActiveSelf());
  EXPECT_FALSE(later.ActiveSelf());
  EXPECT_EQ(Counts(handler).disables, 1);
  EXPECT_EQ(director->state(), PlayState::Stopped);
  EXPECT_EQ(director->time(), 0.0);
  EXPECT_EQ(stoppedCount, 1);

  director->Stop();
  // Stopping again raises no second event, and 300 frames, the asset's full 5 s, show that nothing
  // resumes.
  w.Step(300);
  EXPECT_EQ(stoppedCount, 1);
  EXPECT_FALSE(handler.ActiveSelf());
  EXPECT_EQ(Counts(handler).enables, 1);
}

// The playback holds while game time is frozen or while the director is inactive, and
// carries on from where it was afterwards.
TEST_F(Director, PlaybackHoldsWhileFrozen) {
  struct Case {
    const char* name;
    std::function<void(engine::World&, GameObject&)> freeze;
    std::function<void(engine::World&, GameObject&)> thaw;
  };
  const Case cases[] = {
      {"time scale 0", [](engine::World& world, GameObject&) { world.GetTime().SetTimeScale(0.0f); },
       [](engine::World& world, GameObject&) { world.GetTime().SetTimeScale(1.0f); }},
      {"director inactive", [](engine::World&, GameObject& o) { o.SetActive(false); },
       [](engine::World&, GameObject& o) { o.SetActive(true); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    testing_support::TestWorld fresh;
    GameObject& handler = fresh->CreateObject("Handler");
    handler.SetActive(false);
    // The director sits on a different object from the clip target, so deactivating it does not
    // reach the handler, which must stay on during the hold.
    GameObject& holder = fresh->CreateObject("Director");
    auto& player = holder.AddComponent<PlayableDirector>();
    auto& asset = fresh->CreateObject("Cut").AddComponent<TimelineAsset>();
    asset.duration = 1.0;
    asset.clips = {{handler.AsRef(), 0.0, 1.0}};
    player.Play(asset);
    fresh.Step(30);
    k.freeze(*fresh, holder);
    // Ten seconds pass while frozen, ten times the asset's length, yet the time stays at 0.5. The
    // remaining half second then takes 29 frames plus one.
    fresh.Step(600);
    EXPECT_NEAR(player.time(), 0.5, 1e-9);
    EXPECT_TRUE(handler.ActiveSelf());
    k.thaw(*fresh, holder);
    fresh.Step(29);
    EXPECT_TRUE(handler.ActiveSelf());
    fresh.Step(1);
    EXPECT_FALSE(handler.ActiveSelf());
    EXPECT_EQ(player.state(), PlayState::Stopped);
  }
}

// The cut-scene bracket: the handler's disable at the end of one cut scene starts the
// next, which drives the same objects. The new playback keeps them on.
TEST_F(Director, NextCutSceneStartedFromTheEndOfThePreviousKeepsItsObjects) {
  GameObject& handler = Target("Handler");
  GameObject& actor = Target("Actor");
  TimelineAsset& first = Asset("First", 1.0, {Clip(handler, 0.0, 1.0), Clip(actor, 0.0, 1.0)});
  TimelineAsset& second = Asset("Second", 2.0, {Clip(handler, 0.0, 2.0), Clip(actor, 0.0, 2.0)});
  bool chained = false;
  Counts(handler).onDisable = [&] {
    // The handler is disabled again when Second ends; the flag lets that later call return without
    // starting Second once more.
    if (std::exchange(chained, true)) return;
    // This Play runs inside the handler's disable, while First is still being wound up. Whatever
    // First does after this point must not switch off objects that Second now holds.
    director->Play(second);
  };
  director->Play(first);
  w.Step(60);
  EXPECT_EQ(stoppedCount, 1);
  EXPECT_EQ(director->state(), PlayState::Playing);
  EXPECT_EQ(director->playableAsset.Get(), &second);
  EXPECT_TRUE(handler.ActiveSelf());
  EXPECT_TRUE(actor.ActiveSelf());
  // The actor is in both assets and passes from one to the other without being switched off,
  // unlike the handler, whose disable starts the change.
  EXPECT_EQ(Counts(actor).disables, 0);
  // Second lasts 2 s counted from the frame in which First ended, so 120 frames bring it to its
  // own stopped event.
  w.Step(120);
  EXPECT_FALSE(handler.ActiveSelf());
  EXPECT_FALSE(actor.ActiveSelf());
  EXPECT_EQ(stoppedCount, 2);
}

TEST_F(Director, PlayWhilePlayingRestartsWithTheNewAsset) {
  GameObject& shared = Target("Shared");
  GameObject& old = Target("Old");
  GameObject& fresh = Target("Fresh");
  TimelineAsset& first = Asset("First", 5.0, {Clip(shared, 0.0, 5.0), Clip(old, 0.0, 5.0)});
  TimelineAsset& second = Asset("Second", 5.0, {Clip(shared, 0.0, 5.0), Clip(fresh, 1.0, 5.0)});
  director->Play(first);
  w.Step(90);
  director->Play(second);
  EXPECT_TRUE(shared.ActiveSelf());
  // An object used by both assets stays on without a disable, and one used by the old asset alone
  // goes off at once. The restart raises no stopped event.
  EXPECT_EQ(Counts(shared).disables, 0);
  EXPECT_FALSE(old.ActiveSelf());
  EXPECT_FALSE(fresh.ActiveSelf());  // the new asset starts from 0
  EXPECT_EQ(director->time(), 0.0);
  EXPECT_EQ(stoppedCount, 0);
  w.Step(60);
  EXPECT_TRUE(fresh.ActiveSelf());
}

// A Play from an update counts its time from the next frame, like a Play between frames.
TEST_F(Director, PlayInsideAFrameStartsAdvancingInTheNextFrame) {
  GameObject& handler = Target("Handler");
  TimelineAsset& asset = Asset("Cut", 1.0, {Clip(handler, 0.0, 1.0)});
  struct Starter : engine::Component {
    std::function<void()> action;
    void Update() override {
      // The exchange empties the member before the call, so the action runs in the first update
      // and not in later ones.
      if (action) std::exchange(action, nullptr)();
    }
  };
  w->CreateObject("Starter").AddComponent<Starter>().action = [&] { director->Play(asset); };
  w.Step();
  EXPECT_TRUE(handler.ActiveSelf());
  EXPECT_EQ(director->time(), 0.0);
  w.Step();
  EXPECT_NEAR(director->time(), 1.0 / 60.0, 1e-12);
  // With the step before it this makes 60 advancing frames, the asset's 1 s; the frame that called
  // Play is not one of them.
  w.Step(59);
  EXPECT_FALSE(handler.ActiveSelf());
}

TEST_F(Director, MissingAssetOrTargetsAreReportedAndSkipped) {
  engine::LogCapture log;
  // Play without an argument uses the director's own asset, which is unset here. That gives a
  // warning and leaves the director stopped.
  director->Play();
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning), std::vector<std::string>{"PlayableDirector on 'Director' has no asset to play"});
  EXPECT_EQ(director->state(), PlayState::Stopped);

  log.Clear();
  GameObject& handler = Target("Handler");
  // The first clip has no target. The warning names it by its index, 0, and the clip after it
  // still plays.
  TimelineAsset& asset = Asset("Cut", 1.0, {ActivationClip{}, Clip(handler, 0.0, 1.0)});
  director->Play(asset);
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning),
            std::vector<std::string>{"TimelineAsset on 'Cut': clip 0 has no target and is skipped"});
  EXPECT_TRUE(handler.ActiveSelf());
  w.Step(60);
  EXPECT_FALSE(handler.ActiveSelf());
  EXPECT_FALSE(log.HasErrors());
}

}  // namespace
