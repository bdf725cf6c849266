/*
 * Drives audio sources through a stepped test world and checks when playback starts, advances,
 * wraps and ends. A fixture holds one source with a one second clip. Tests call Play or Stop,
 * advance frames with Step, then read the source's state and position, or ask the device which
 * sources are playing or audible. A step is worth 1/60 s, so frame counts stand for exact clip
 * positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

using engine::AudioClipLibrary;
using engine::AudioDevice;
using engine::AudioSource;

// A world with a 1 s clip and a silent source on an active object.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : object_(w_->CreateObject("Speaker")), source_(object_.AddComponent<AudioSource>()) {
    source_.clip = w_->GetSystem<AudioClipLibrary>().Register("one_second", 1.0);
  }
  AudioDevice& Device() { return w_->GetSystem<AudioDevice>(); }
  std::vector<AudioSource*> Audible() { return Device().AudibleSources(); }

  // The order of these members matters: the constructor creates object_ through w_ and source_
  // through object_, and members are initialised in declaration order.
  testing_support::TestWorld w_;
  engine::GameObject& object_;
  AudioSource& source_;
};

TEST_F(AudioSourceTest, PlaybackEndsAtTheClipsEndOrWraps) {
  struct Case {
    float pitch;
    bool loop;
    int framesToEnd;      // frame in which it stops; 0: never within the run
    double timeAfter90;   // position after 90 frames when still playing
  };
  // Pitch scales the speed: at 2 the 1 s clip is used up in 30 frames, at 0.5 it needs 120, so 90
  // frames (1.5 s) reach 0.75. The looping row wraps from 1.5 to 0.5. Pitch 0 and -1 keep the
  // source playing at position 0.
  const Case cases[] = {
      {1.0f, false, 60, 0.0}, {2.0f, false, 30, 0.0}, {0.5f, false, 120, 0.75},
      {1.0f, true, 0, 0.5},   {0.0f, false, 0, 0.0},  {-1.0f, false, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop);
    source_.pitch = c.pitch;
    source_.loop = c.loop;
    source_.Play();
    int stoppedIn = 0;
    for (int frame = 1; frame <= 90; ++frame) {
      w_.Step();
      if (!source_.IsPlaying() && stoppedIn == 0) stoppedIn = frame;
    }
    // An end at frame 120 lies outside the 90 frame run, so that row expects no stop to be seen,
    // which is recorded as 0.
    EXPECT_EQ(stoppedIn, c.framesToEnd > 90 ? 0 : c.framesToEnd);
    EXPECT_NEAR(source_.GetTime(), c.timeAfter90, 1e-6);
    source_.Stop();
  }
}

TEST_F(AudioSourceTest, PlaybackCountsFromTheFrameAfterPlay) {
  struct Starter : engine::Component {
    engine::Ref<AudioSource> source;
    long startIn = 0;
    void Update() override {
      if (GetWorld().GetTime().FrameCount() == startIn) source->Play();
    }
  };
  auto& starter = w_->CreateObject("Starter").AddComponent<Starter>();
  starter.source = source_.AsRef<AudioSource>();
  starter.startIn = 3;
  // Play is called from Update during the third step, and that frame adds nothing to the position.
  // The clip then lasts 60 further frames: still playing after 59, ended and back at 0 after one
  // more.
  w_.Step(3);
  EXPECT_TRUE(source_.IsPlaying());
  EXPECT_EQ(source_.GetTime(), 0.0);
  w_.Step(59);
  EXPECT_TRUE(source_.IsPlaying());
  w_.Step();
  EXPECT_FALSE(source_.IsPlaying());
  EXPECT_EQ(source_.GetTime(), 0.0);
}

TEST_F(AudioSourceTest, RealTimeKeepsPlayingAtTimeScaleZero) {
  w_->GetTime().SetTimeScale(0.0f);
  source_.Play();
  w_.Step(30);
  EXPECT_NEAR(source_.GetTime(), 0.5, 1e-9);
  w_.Step(30);
  EXPECT_FALSE(source_.IsPlaying());
}

TEST_F(AudioSourceTest, MuteHidesFromTheAudibleListAtOnce) {
  source_.Play();
  EXPECT_EQ(Audible(), std::vector<AudioSource*>{&source_});
  source_.mute = true;
  EXPECT_TRUE(Audible().empty());
  // Muting takes the source out of the audible list but not out of the playing list, with no step
  // in between.
  EXPECT_EQ(Device().PlayingSources(), std::vector<AudioSource*>{&source_});
  w_.Step(30);  // a muted source plays on
  EXPECT_NEAR(source_.GetTime(), 0.5, 1e-9);
  source_.mute = false;
  EXPECT_EQ(Audible(), std::vector<AudioSource*>{&source_});
}

TEST_F(AudioSourceTest, PlayRestartsAndStopRewinds) {
  source_.Play();
  w_.Step(30);
  source_.Play();
  EXPECT_EQ(source_.GetTime(), 0.0);
  w_.Step(45);
  EXPECT_TRUE(source_.IsPlaying());  // 45 frames after the restart, not 75 after the start
  source_.Stop();
  EXPECT_FALSE(source_.IsPlaying());
  EXPECT_EQ(source_.GetTime(), 0.0);
  EXPECT_TRUE(Device().PlayingSources().empty());
}

TEST_F(AudioSourceTest, NothingPlaysWithoutClipOrWhileDisabled) {
  engine::LogCapture log;
  source_.clip = {};
  source_.Play();
  EXPECT_FALSE(source_.IsPlaying());
  // A missing clip is passed over silently, whereas playing a disabled source logs a line. The
  // comparison at the end also relies on this, since it expects exactly one line for both calls.
  EXPECT_TRUE(log.Entries().empty());
  source_.clip = w_->GetSystem<AudioClipLibrary>().Find("one_second");
  source_.SetEnabled(false);
  source_.Play();
  EXPECT_FALSE(source_.IsPlaying());
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"AudioSource on 'Speaker' cannot play while disabled or inactive"});
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingStops) {
  struct Case {
    const char* what;
    void (*act)(testing_support::TestWorld&, AudioSource&);
  };
  const Case cases[] = {
      {"disable", [](testing_support::TestWorld&, AudioSource& s) { s.SetEnabled(false); }},
      {"deactivate", [](testing_support::TestWorld&, AudioSource& s) { s.GetGameObject().SetActive(false); }},
      {"deactivate parent",
       [](testing_support::TestWorld& w, AudioSource& s) {
         s.GetTransform().SetParent(&w->CreateObject("Parent").GetTransform());
         s.GetTransform().GetParent()->GetGameObject().SetActive(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestWorld w;
    auto& s = w->CreateObject("S").AddComponent<AudioSource>();
    // The clip lasts 10 s, so the single step below cannot end it and a stop can come only from
    // the action.
    s.clip = w->GetSystem<AudioClipLibrary>().Register("long", 10.0);
    s.Play();
    w.Step();
    c.act(w, s);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(w->GetSystem<AudioDevice>().AudibleSources().empty());
  }
  source_.Play();
  // After the step the test asks the device alone and no longer touches source_, whose object has
  // been destroyed.
  w_->Destroy(object_);
  w_.Step();
  EXPECT_TRUE(Device().PlayingSources().empty());
}

TEST(AudioPlayOnAwake, StartsEachTimeItBecomesActiveAndEnabled) {
  testing_support::TestWorld w;
  auto clip = w->GetSystem<AudioClipLibrary>().Register("bark", 1.6);
  auto& dog = w->CreateObject("Dog");
  // The object is off while its sources are set up, so clip and playOnAwake are in place before
  // the activation that reads them.
  dog.SetActive(false);
  auto& bark = dog.AddComponent<AudioSource>();
  bark.clip = clip;
  auto& quiet = dog.AddComponent<AudioSource>();
  quiet.clip = clip;
  quiet.playOnAwake = false;
  EXPECT_FALSE(bark.IsPlaying());
  dog.SetActive(true);
  EXPECT_TRUE(bark.IsPlaying());
  EXPECT_FALSE(quiet.IsPlaying());
  // Half a second of the 1.6 s clip has played here, so a position of 0 afterwards shows a restart
  // and not a resume.
  w.Step(30);
  dog.SetActive(false);
  dog.SetActive(true);
  EXPECT_TRUE(bark.IsPlaying());
  EXPECT_EQ(bark.GetTime(), 0.0);
}

}  // namespace
