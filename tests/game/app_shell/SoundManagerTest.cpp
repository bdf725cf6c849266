/*
 * Builds small scenes as JSON text, loads them into a TestWorld and watches the audio sources that
 * SoundManager creates for its records. The fixture registers clips of known length before a scene
 * loads, so at 60 frames a second a step count decides exactly when a track ends. Source i belongs
 * to the i-th record passed to Load, while the playlist counts the music records alone. The
 * service is reached through its static instance and survives scene loads, so a test that wants a
 * new one must destroy the old one first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/app_shell/SoundManager.h"
#include "support/TestWorld.h"

namespace {

using Quillmere::SoundManager;
using Quillmere::SoundName;
using Quillmere::SoundType;

// One record of the service's list in scene data.
std::string Record(const char* name, const char* clip, const char* type, const char* extra = "") {
  // `extra` is pasted after the last member and must therefore begin with a comma. It may repeat a
  // member: the first test passes a second "pitch", and the later value, 1.5, is the one that
  // counts.
  return std::string(R"({"name": ")") + name + R"(", "clip": ")" + clip + R"(", "volume": 0.5, "pitch": 1, "soundType": ")" +
         type + "\"" + extra + "}";
}

// A scene whose object "Sound" holds the mixer (with the given groups) and the service.
std::string ServiceScene(const std::vector<std::string>& records, const std::string& groups = R"(["Master", "SFX", "Background"])",
                         const char* objectName = "Sound") {
  std::string list;
  for (const auto& r : records) list += (list.empty() ? "" : ",") + r;
  // The mixer path "." points at the component's own object, so the service finds its mixer
  // whatever objectName is.
  return std::string(R"({"objects": [{"name": ")") + objectName + R"(", "components": [
      {"type": "AudioMixer", "fields": {"groups": )" + groups + R"(}},
      {"type": "SoundManager", "fields": {"masterMixer": ".", "sounds": [)" + list + "]}}]}]}";
}

class SoundService : public ::testing::Test {
 protected:
  // In frames at 60 a second the clips last 15 (click), 150 (win), 60 (track a) and 120 (track b);
  // the step counts in the tests rest on these lengths.
  SoundService() {
    auto& clips = w_->GetSystem<engine::AudioClipLibrary>();
    clips.Register("t_click", 0.25);
    clips.Register("t_win", 2.5);
    clips.Register("t_track_a", 1.0);
    clips.Register("t_track_b", 2.0);
  }
  // The flag is global and outlives the fixture's world, so it is put back for the tests that
  // follow one that switched it off.
  ~SoundService() override { GlobalConstant::isLogger = true; }

  // Returns the registered service, which is ready without a step. If an earlier service is still
  // registered, that one is returned and not the one in the new scene. The checks are EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  SoundManager& Load(const std::vector<std::string>& records, const std::string& groups = R"(["Master", "SFX", "Background"])") {
    EXPECT_TRUE(w_->Scenes().LoadSceneFileNow(w_.data.Write("sound.json", ServiceScene(records, groups))));
    SoundManager* service = SoundManager::instance.Get();
    EXPECT_NE(service, nullptr);
    return *service;
  }
  // Uses at(), so an index beyond the records throws instead of reading past the list.
  static engine::AudioSource& Source(SoundManager& s, std::size_t i) { return *s.sounds.at(i).source; }

  testing_support::TestWorld w_;
};

TEST_F(SoundService, WakeGivesEveryRecordItsOwnSourceRoutedToItsTypesGroup) {
  SoundManager& s = Load({Record("Click", "t_click", "SFX", R"(, "pitch": 1.5, "spatialBlend": 0.2, "loop": true)"),
                          Record("BackGround", "t_track_a", "Background")});
  ASSERT_EQ(s.sounds.size(), 2u);
  engine::AudioSource& click = Source(s, 0);
  engine::AudioSource& music = Source(s, 1);
  EXPECT_NE(&click, &music);
  EXPECT_EQ(&click.GetGameObject(), &s.GetGameObject());
  EXPECT_EQ(click.clip.Name(), "t_click");
  EXPECT_FLOAT_EQ(click.volume, 0.5f);
  EXPECT_FLOAT_EQ(click.pitch, 1.5f);
  EXPECT_FLOAT_EQ(click.spatialBlend, 0.2f);
  EXPECT_FALSE(click.loop) << "the record's loop is carried, not applied";
  EXPECT_FALSE(click.playOnAwake);
  EXPECT_FALSE(click.IsPlaying());
  ASSERT_TRUE(click.outputAudioMixerGroup);
  EXPECT_EQ(click.outputAudioMixerGroup->Name(), "SFX");
  ASSERT_TRUE(music.outputAudioMixerGroup);
  EXPECT_EQ(music.outputAudioMixerGroup->Name(), "Background");
  // The playlist starts at wake with the first music record.
  EXPECT_EQ(s.BgPlayer().Get(), &music);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_TRUE(s.GetGameObject().IsKeptAcrossLoads());
  // A later change to a record is not heard: values were copied at wake.
  s.sounds[0].volume = 0.1f;
  EXPECT_FLOAT_EQ(click.volume, 0.5f);
}

TEST_F(SoundService, ATypeWithoutAMixerGroupWarnsAndPlaysUnrouted) {
  struct Case {
    const char* groups;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {R"(["Master", "SFX"])", {"No Audio Mixer Group found for Background"}},
      {R"(["Master"])", {"No Audio Mixer Group found for SFX", "No Audio Mixer Group found for Background"}},
      {R"(["Master", "SFX", "Background"])", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    // Opened before Load because the warnings are logged while the service wakes.
    engine::LogCapture log;
    SoundManager& s = Load({Record("Click", "t_click", "SFX"), Record("BackGround", "t_track_a", "Background")}, c.groups);
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning), c.warnings);
    EXPECT_TRUE(Source(s, 1).IsPlaying()) << "music plays through the default output";
    s.Play(SoundName::Click);
    EXPECT_TRUE(Source(s, 0).IsPlaying());
    // The next case's scene brings its own service.
    w_->Destroy(s.GetGameObject());
    // Destruction completes during the step. Without it the next scene's service would find this
    // one registered and remove itself, and Load would hand back the old sources.
    w_.Step();
  }
}

TEST_F(SoundService, DuplicateNamesPlayOnlyTheFirstButEveryMusicRecordJoinsThePlaylist) {
  SoundManager& s = Load({Record("Click", "t_click", "SFX"), Record("BackGround", "t_track_a", "Background"),
                          Record("Click", "t_track_b", "Background")});
  // The first Click is an effect, so the playlist consists of records 1 and 2 and begins with
  // record 1.
  EXPECT_EQ(s.BgPlayer().Get(), &Source(s, 1));
  s.Play(SoundName::Click);
  EXPECT_TRUE(Source(s, 0).IsPlaying());
  EXPECT_FALSE(Source(s, 2).IsPlaying());
  // Track A (1 s), then the duplicate (2 s), then A again.
  w_.Step(60);
  EXPECT_EQ(s.BgPlayer().Get(), &Source(s, 2));
  EXPECT_TRUE(Source(s, 2).IsPlaying());
  EXPECT_FALSE(Source(s, 1).IsPlaying());
  // The duplicate lasts 120 frames: after 119 it is still the current track, and the single step
  // below completes it.
  w_.Step(119);
  EXPECT_EQ(s.BgPlayer().Get(), &Source(s, 2));
  w_.Step();
  EXPECT_EQ(s.BgPlayer().Get(), &Source(s, 1));
  // The index names the playlist entry that starts next, not the one playing. Record 1 is entry 0,
  // so while it plays the index is 1, the duplicate's entry.
  EXPECT_EQ(s.CurrentBGIndex(), 1);
}

// Two clocks run here: the source's own position, which Play sets back to zero, and the playlist's
// timer, which Play leaves alone. The replay at frame 30 is therefore cut off at frame 60, half a
// second in, when the one-entry playlist wraps round and starts the track again.
TEST_F(SoundService, PlayingTheMusicRecordByNameRestartsItsSourceWithoutMovingThePlaylist) {
  SoundManager& s = Load({Record("BackGround", "t_track_a", "Background"), Record("Win", "t_win", "SFX")});
  std::vector<SoundName> played;
  s.OnSoundPlayed.AddListener([&](SoundName n) { played.push_back(n); });
  engine::AudioSource& track = Source(s, 0);
  w_.Step(30);
  EXPECT_NEAR(track.GetTime(), 0.5, 1e-9);
  s.Play(SoundName::BackGround);
  EXPECT_EQ(track.GetTime(), 0.0);
  EXPECT_EQ(played, std::vector<SoundName>{SoundName::BackGround});
  // The playlist's own restart still comes 1 s after the track first started.
  w_.Step(29);
  EXPECT_NEAR(track.GetTime(), 29.0 / 60.0, 1e-9);
  w_.Step();
  EXPECT_EQ(track.GetTime(), 0.0);
  EXPECT_TRUE(track.IsPlaying());
  // With music off, the request does nothing at all.
  s.ToggleMute(SoundType::Background);
  w_.Step(10);
  s.Play(SoundName::BackGround);
  // A refused request neither rewinds the track, which stands at 10 frames, nor notifies the
  // listener, whose count stays at 1.
  EXPECT_NEAR(track.GetTime(), 10.0 / 60.0, 1e-9);
  EXPECT_EQ(played.size(), 1u);
}

// Both tracks last 60 frames. Music goes off at frame 30 in A, B starts muted at 60, music comes
// back at 90 in B, and A returns audible at 120. Muting silences a source without stopping it, so
// the changeovers keep their times.
TEST_F(SoundService, MusicSwitchedOffDuringOneTrackAndOnDuringTheNext) {
  SoundManager& s = Load({Record("BackGround", "t_track_a", "Background"), Record("PopUp", "t_track_a", "Background"),
                          Record("Click", "t_click", "SFX")});
  engine::AudioSource& a = Source(s, 0);
  engine::AudioSource& b = Source(s, 1);
  w_.Step(30);
  s.ToggleMute(SoundType::Background);
  EXPECT_TRUE(s.IsBGMuted());
  EXPECT_TRUE(a.IsPlaying());
  EXPECT_FALSE(a.IsAudible());
  EXPECT_FALSE(Source(s, 2).mute) << "effects are not touched";
  w_.Step(30);
  EXPECT_EQ(s.BgPlayer().Get(), &b);
  EXPECT_TRUE(b.IsPlaying());
  EXPECT_FALSE(b.IsAudible()) << "B starts muted";
  w_.Step(30);
  s.ToggleMute(SoundType::Background);
  EXPECT_TRUE(b.IsAudible()) << "B becomes audible at the switch";
  w_.Step(30);
  EXPECT_EQ(s.BgPlayer().Get(), &a);
  EXPECT_TRUE(a.IsAudible()) << "later tracks start with the switch's state";
  EXPECT_FALSE(b.IsPlaying());
}

// The playlist waits on game time while a source plays on real time. After 20 frames the freeze
// lets A run out, but its successor still needs 40 frames of game time: 39 are not enough, and the
// next one starts it.
TEST_F(SoundService, TheNextTrackWaitsWhileGameTimeIsFrozen) {
  SoundManager& s = Load({Record("BackGround", "t_track_a", "Background"), Record("PopUp", "t_track_b", "Background")});
  engine::AudioSource& a = Source(s, 0);
  w_.Step(20);
  w_->GetTime().SetTimeScale(0.0f);
  w_.Step(100);
  EXPECT_FALSE(a.IsPlaying()) << "the current track plays to its end on real time";
  EXPECT_FALSE(Source(s, 1).IsPlaying());
  EXPECT_EQ(s.BgPlayer().Get(), &a);
  w_->GetTime().SetTimeScale(1.0f);
  w_.Step(39);
  EXPECT_FALSE(Source(s, 1).IsPlaying());
  w_.Step();
  EXPECT_TRUE(Source(s, 1).IsPlaying());
}

TEST_F(SoundService, EffectsSwitchedOffFallSilentAndAreRefusedUntilSwitchedOn) {
  SoundManager& s = Load({Record("Click", "t_click", "SFX"), Record("Win", "t_win", "SFX"),
                          Record("BackGround", "t_track_b", "Background")});
  std::vector<SoundName> played;
  s.OnSoundPlayed.AddListener([&](SoundName n) { played.push_back(n); });
  engine::AudioSource& click = Source(s, 0);
  engine::AudioSource& win = Source(s, 1);
  s.Play(SoundName::Win);
  EXPECT_TRUE(win.IsAudible());
  s.ToggleMute(SoundType::SFX);
  EXPECT_TRUE(s.IsSFXMuted());
  // The mute flag is what silences it: the source goes on playing, so switching effects back on
  // makes the rest audible without a new Play.
  EXPECT_TRUE(win.IsPlaying());
  EXPECT_FALSE(win.IsAudible()) << "a sounding effect falls silent at once";
  EXPECT_TRUE(click.mute);
  s.Play(SoundName::Click);
  EXPECT_FALSE(click.IsPlaying());
  EXPECT_TRUE(Source(s, 2).IsAudible()) << "music is not touched";
  s.ToggleMute(SoundType::SFX);
  EXPECT_FALSE(click.mute);
  EXPECT_TRUE(win.IsAudible());
  s.Play(SoundName::Click);
  EXPECT_TRUE(click.IsAudible());
  // Click appears once although it was requested twice, because the refused request raised no
  // event.
  EXPECT_EQ(played, (std::vector<SoundName>{SoundName::Win, SoundName::Click}));
  // A value that names no type changes nothing.
  s.ToggleMute(static_cast<SoundType>(7));
  EXPECT_FALSE(s.IsSFXMuted());
  EXPECT_FALSE(s.IsBGMuted());
}

// With an empty playlist the music switch still flips its flag, stepping past any track length
// leaves the index at 0, and effects work as usual.
TEST_F(SoundService, WithoutMusicRecordsThereIsNoPlaylist) {
  SoundManager& s = Load({Record("Click", "t_click", "SFX")});
  EXPECT_FALSE(s.BgPlayer());
  s.ToggleMute(SoundType::Background);
  EXPECT_TRUE(s.IsBGMuted());
  EXPECT_FALSE(Source(s, 0).mute);
  w_.Step(120);
  EXPECT_EQ(s.CurrentBGIndex(), 0);
  s.Play(SoundName::Click);
  EXPECT_TRUE(Source(s, 0).IsAudible());
}

TEST_F(SoundService, ANameWithoutARecordIsSkippedAndLoggedOnlyWithTheLogger) {
  SoundManager& s = Load({Record("Click", "t_click", "SFX")});
  for (bool logger : {true, false}) {
    GlobalConstant::isLogger = logger;
    // A new capture for each pass keeps the line logged in the first from counting in the second,
    // which expects none.
    engine::LogCapture log;
    s.Play(SoundName::Win);
    EXPECT_EQ(log.Lines(), logger ? std::vector<std::string>{"Sound: Win not found!"} : std::vector<std::string>{});
    EXPECT_FALSE(Source(s, 0).IsPlaying());
  }
}

// The surviving service must keep its mute switch, its current track and its playlist timing
// across the load of a scene that brings its own service.
TEST_F(SoundService, ASecondServiceInALaterSceneRemovesItselfAndTheFirstCarriesOn) {
  SoundManager& first = Load({Record("BackGround", "t_track_a", "Background"), Record("PopUp", "t_track_b", "Background"),
                              Record("Click", "t_click", "SFX")});
  first.ToggleMute(SoundType::SFX);
  w_.Step(60);
  EXPECT_EQ(first.CurrentBGIndex(), 0) << "track B is playing, A comes next";
  const std::string later = ServiceScene({Record("Win", "t_win", "SFX")}, R"(["SFX"])", "LaterSound");
  engine::LogCapture log;
  ASSERT_TRUE(w_->Scenes().LoadSceneFileNow(w_.data.Write("later.json", later)));
  // The newcomer's object is gone as soon as the load returns, before any frame is stepped.
  EXPECT_EQ(w_->Find("LaterSound"), nullptr);
  EXPECT_EQ(SoundManager::instance.Get(), &first);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Warning).empty()) << "the copy touched nothing before going";
  EXPECT_TRUE(first.IsSFXMuted());
  EXPECT_TRUE(Source(first, 1).IsPlaying());
  // Track B's full 120 frames; the load in between did not restart its timer.
  w_.Step(120);
  EXPECT_EQ(first.BgPlayer().Get(), &Source(first, 0));
  first.Play(SoundName::Click);
  EXPECT_FALSE(Source(first, 2).IsPlaying());
}

}  // namespace
