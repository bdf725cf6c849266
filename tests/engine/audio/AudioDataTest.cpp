/*
 * Checks the data side of audio: mixer groups and the references to them, the clip library read
 * from audio/clips.json, and audio sources loaded from scenes or copied. Bad clip entries are
 * logged and skipped, while a bad field in a scene makes the load fail with a message that names
 * the field. The scene tests put source fields into a fixed scene and look at the result through
 * the world. The copy test checks where a group reference points after its object is duplicated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

using engine::AudioClipLibrary;
using engine::AudioMixer;
using engine::AudioMixerGroup;
using engine::AudioSource;
using engine::Ref;

// Every reference must be live, since each one is followed without a test.
std::vector<std::string> Names(const std::vector<Ref<AudioMixerGroup>>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) out.push_back(g->Name());
  return out;
}

TEST(AudioMixerTest, GroupsFoundByNameInListOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> found;
  };
  // The search text need not be the whole name, so "SFX" also finds "SFX_UI". Case counts, and the
  // empty text matches every group.
  const Case cases[] = {
      {"SFX", {"SFX", "SFX_UI"}}, {"Background", {"Background"}}, {"Missing", {}}, {"sfx", {}},
      {"", {"Master", "SFX", "SFX_UI", "Background"}},
  };
  testing_support::TestWorld w;
  auto& mixer = w->CreateObject("Audio").AddComponent<AudioMixer>();
  mixer.groups = {"Master", "SFX", "SFX_UI", "Background"};
  for (const Case& c : cases) EXPECT_EQ(Names(mixer.FindMatchingGroups(c.text)), c.found) << c.text;
  EXPECT_EQ(mixer.FindGroup("SFX")->Mixer().Get(), &mixer);
  // FindGroup wants the full name; part of one, such as "SF", gives an empty reference.
  EXPECT_FALSE(mixer.FindGroup("SF"));
}

TEST(AudioMixerTest, GroupReferencesLiveWithTheirNameAndTheMixer) {
  testing_support::TestWorld w;
  auto& object = w->CreateObject("Audio");
  auto& mixer = object.AddComponent<AudioMixer>();
  mixer.groups = {"SFX", "Background"};
  Ref<AudioMixerGroup> sfx = mixer.FindGroup("SFX");
  Ref<AudioMixerGroup> music = mixer.FindGroup("Background");
  mixer.groups = {"Master", "Background"};  // SFX leaves the list, Background stays
  EXPECT_EQ(Names(mixer.FindMatchingGroups("")), (std::vector<std::string>{"Master", "Background"}));
  EXPECT_FALSE(sfx);
  // A name that stays in the list keeps its group, so a reference taken before the change equals
  // one looked up after it.
  EXPECT_EQ(mixer.FindGroup("Background"), music);
  w->Destroy(object);
  w.Step();
  // The name was still listed; the reference is empty because the mixer went with its object.
  EXPECT_FALSE(music);
}

// The game's clip list, as shipped with the assets.
TEST(AudioClipLibraryTest, ShippedListHoldsTheGamesClips) {
  struct Case {
    const char* name;
    double length;
  };
  // These lengths repeat the shipped list, so a change to one of these clips there has to be made
  // here as well.
  const Case cases[] = {{"click", 0.25},       {"pick", 0.4}, {"drop", 0.4},     {"door_open", 0.8},
                        {"door_close", 0.7},   {"win", 2.5},  {"popup", 0.3},    {"dog_bark", 1.6},
                        {"music_theme_a", 95.0}, {"music_theme_b", 120.0}};
  testing_support::TestWorld w;
  engine::LogCapture log;
  auto& library = w->GetSystem<AudioClipLibrary>();
  for (const Case& c : cases) {
    const auto clip = library.Find(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_EQ(clip.Name(), c.name);
    EXPECT_DOUBLE_EQ(clip.Length(), c.length) << c.name;
  }
  EXPECT_FALSE(library.Find("nope"));
  // Looking up an unknown name is silent too: the search for "nope" has already run here.
  EXPECT_TRUE(log.Entries().empty());
}

TEST(AudioClipLibraryTest, BadEntriesAreLoggedAndSkippedAndCodeRegistrationsWin) {
  testing_support::TempDir assets;
  // Positions in the messages count from 0: [1] is the negative length, [2] the missing name, [3]
  // the second "good".
  assets.Write("audio/clips.json", R"({"clips": [
    {"name": "good", "length": 1.5}, {"name": "neg", "length": -1}, {"length": 2},
    {"name": "good", "length": 9}, {"name": "mine", "length": 3}]})");
  testing_support::TestWorld w(assets.Path());
  // The capture must open before the library is first asked for, or the messages of reading the
  // file would be missed.
  engine::LogCapture log;
  auto& library = w->GetSystem<AudioClipLibrary>();
  // The length 0.5 set in code stands against the 3 in the file, and that clash is not logged as
  // an error.
  const auto mine = library.Register("mine", 0.5);
  EXPECT_EQ(library.Names(), (std::vector<std::string>{"good", "mine"}));
  EXPECT_DOUBLE_EQ(library.Find("good").Length(), 1.5);
  EXPECT_DOUBLE_EQ(library.Find("mine").Length(), 0.5);
  const std::string file = (assets.Path() / "audio" / "clips.json").string();
  // The entries are printed with "length" before "name" because the JSON library keeps object keys
  // sorted, whatever their order in the file.
  EXPECT_EQ(log.Lines(engine::LogLevel::Error),
            (std::vector<std::string>{file + ": clip [1] needs a name and a length of 0 s or more: {\"length\":-1,\"name\":\"neg\"}",
                                      file + ": clip [2] needs a name and a length of 0 s or more: {\"length\":2}",
                                      file + ": clip [3] 'good' is listed twice; the first entry stays"}));
  // Registering a known name again changes the clip every reference sees.
  library.Register("mine", 2.0);
  // `mine` was obtained before the second registration and still sees the new length, so a clip
  // reference follows the library and is no snapshot.
  EXPECT_DOUBLE_EQ(mine.Length(), 2.0);
  // A bad registration from code throws, while the same fault in the file is only logged.
  EXPECT_THROW(library.Register("", 1.0), engine::EngineError);
  EXPECT_THROW(library.Register("x", -0.1), engine::EngineError);
}

TEST(AudioClipLibraryTest, MissingOrMalformedFileGivesAnEmptyLibrary) {
  struct Case {
    const char* content;  // nullptr: no file
    const char* error;    // after the file name
  };
  // The string must outlive the table, which keeps only a pointer to its text. Its 100000 nested
  // lists go far beyond the 256 levels named in the expected message.
  const std::string deep = R"({"clips": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // A missing file is no error and logs nothing; a file that is there but unusable logs exactly
  // one line. The number 1e400 is valid JSON text but too large for a double.
  const Case cases[] = {{nullptr, nullptr},
                        {"{not json", ": not valid JSON ([json.exception.parse_error.101]"},
                        {R"({"clip": []})", R"(: expected {"clips": [...]})"},
                        {R"({"clips": [{"name": "a", "length": 1e400}]})", ": not valid JSON ([json.exception.out_of_range.406] number overflow"},
                        {deep.c_str(), ": not valid JSON (lists and objects nest deeper than 256)"}};
  for (const Case& c : cases) {
    // The text is cut to 60 characters because the nested row is over 200000 long.
    SCOPED_TRACE(c.content ? std::string(c.content).substr(0, 60) : "no file");
    testing_support::TempDir assets;
    if (c.content) assets.Write("audio/clips.json", c.content);
    testing_support::TestWorld w(assets.Path());
    engine::LogCapture log;
    EXPECT_TRUE(w->GetSystem<AudioClipLibrary>().Names().empty());
    if (!c.error) {
      EXPECT_TRUE(log.Lines().empty());
      continue;
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    // Only the start is compared, since the parser's own explanation follows it.
    EXPECT_TRUE(log.Lines()[0].starts_with((assets.Path() / "audio" / "clips.json").string() + c.error)) << log.Lines()[0];
  }
}

// A scene with a mixer and two sources routed to it; the sound object comes first so that
// its routing refers to a mixer read later in the file.
class AudioSceneTest : public ::testing::Test {
 protected:
  // Returns the empty string on success and the scene error otherwise. The argument is pasted in
  // as raw JSON, so it must be a complete object with its braces.
  std::string Load(const std::string& sourceFields) {
    const auto file = dir_.Write("audio.json", R"({"objects": [
      {"name": "Sound", "components": [{"type": "AudioSource", "fields": )" + sourceFields + R"(}]},
      {"name": "Audio", "components": [{"type": "AudioMixer", "fields": {"groups": ["Master", "SFX", "Background"]}}]}]})");
    return w_->Scenes().LoadSceneFileNow(file) ? std::string() : w_->Scenes().LastError();
  }
  // Both accessors follow pointers without a test, so they may be used only after Load has
  // succeeded.
  AudioSource& Source() { return *w_->Find("Sound")->GetComponent<AudioSource>(); }
  AudioMixer& Mixer() { return *w_->Find("Audio")->GetComponent<AudioMixer>(); }

  testing_support::TempDir dir_;
  testing_support::TestWorld w_;
};

TEST_F(AudioSceneTest, SourceFieldsAndRoutingReadFromTheScene) {
  ASSERT_EQ(Load(R"({"clip": "click", "volume": 0.5, "pitch": 1.2, "loop": true, "spatialBlend": 1, "mute": true,
                     "playOnAwake": false, "outputAudioMixerGroup": {"mixer": "Audio", "group": "SFX"}})"),
            "");
  AudioSource& s = Source();
  EXPECT_EQ(s.clip.Name(), "click");
  EXPECT_FLOAT_EQ(s.volume, 0.5f);
  EXPECT_FLOAT_EQ(s.pitch, 1.2f);
  EXPECT_TRUE(s.loop);
  EXPECT_TRUE(s.mute);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.outputAudioMixerGroup, Mixer().FindGroup("SFX"));
  // Written back in the form it is read.
  const auto* field = s.GetTypeInfo()->FindField("outputAudioMixerGroup");
  // The mixer is written as path and component type, so "Audio" in the file comes back as
  // "Audio:AudioMixer".
  EXPECT_EQ(field->write(&s), (engine::Json{{"mixer", "Audio:AudioMixer"}, {"group", "SFX"}}));
  EXPECT_EQ(s.GetTypeInfo()->FindField("clip")->write(&s), "click");
}

TEST_F(AudioSceneTest, PlayOnAwakeStartsWhenTheSceneActivates) {
  // playOnAwake is left out here, so the test also holds the default to be on.
  ASSERT_EQ(Load(R"({"clip": "dog_bark"})"), "");
  EXPECT_EQ(w_->GetSystem<engine::AudioDevice>().AudibleSources(), std::vector<AudioSource*>{&Source()});
  EXPECT_FALSE(Source().outputAudioMixerGroup);
}

TEST_F(AudioSceneTest, BadValuesNameTheProblem) {
  struct Case {
    const char* fields;
    const char* error;
  };
  // The messages are compared in full. The rows cover an unknown clip, a value of the wrong type,
  // a group the mixer lacks, an object that exists but has no mixer, and a text where an object is
  // expected.
  const Case cases[] = {
      {R"({"clip": "nope"})", "Scene file 'audio.json': object 'Sound', component AudioSource, field 'clip': unknown audio clip 'nope'"},
      {R"({"clip": 4})", "Scene file 'audio.json': object 'Sound', component AudioSource, field 'clip': expected a clip name or null, got a whole number"},
      {R"({"outputAudioMixerGroup": {"mixer": "Audio", "group": "Voices"}})",
       "Scene file 'audio.json': object 'Sound', component AudioSource, field 'outputAudioMixerGroup': the mixer 'Audio' has no group 'Voices'"},
      {R"({"outputAudioMixerGroup": {"mixer": "Sound", "group": "SFX"}})",
       "Scene file 'audio.json': object 'Sound', component AudioSource, field 'outputAudioMixerGroup': 'Sound' has no component AudioMixer"},
      {R"({"outputAudioMixerGroup": "Audio/SFX"})",
       "Scene file 'audio.json': object 'Sound', component AudioSource, field 'outputAudioMixerGroup': expected {\"mixer\": path, \"group\": name} or null, got a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    engine::LogCapture log;
    // A successful load would return the empty string and so fail the row.
    EXPECT_EQ(Load(c.fields), c.error);
  }
}

TEST(AudioCloneTest, CopiedTreeRoutesToItsOwnMixer) {
  testing_support::TestWorld w;
  auto& root = w->CreateObject("Speaker");
  // The source comes before the mixer, so its routing is copied before the mixer's list.
  auto& source = root.AddComponent<AudioSource>();
  auto& mixer = root.AddComponent<AudioMixer>();
  mixer.groups = {"Master", "SFX"};
  source.outputAudioMixerGroup = mixer.FindGroup("SFX");
  // This source lies outside the copied tree but points into it, the opposite case to the one
  // above.
  auto& outside = w->CreateObject("Outside").AddComponent<AudioSource>();
  outside.outputAudioMixerGroup = mixer.FindGroup("Master");

  engine::GameObject& copy = w->Instantiate(root);
  auto* copiedMixer = copy.GetComponent<AudioMixer>();
  auto* copiedSource = copy.GetComponent<AudioSource>();
  // Without this the checks below could pass with a copy that shared the original mixer.
  ASSERT_NE(copiedMixer, &mixer);
  // A reference to something inside the copied tree moves to the matching part of the copy.
  EXPECT_EQ(copiedSource->outputAudioMixerGroup, copiedMixer->FindGroup("SFX"));
  EXPECT_EQ(copiedSource->outputAudioMixerGroup->Mixer().Get(), copiedMixer);
  EXPECT_EQ(Names(copiedMixer->FindMatchingGroups("")), (std::vector<std::string>{"Master", "SFX"}));
  // Copying must not redirect the original source.
  EXPECT_EQ(source.outputAudioMixerGroup, mixer.FindGroup("SFX"));

  engine::GameObject& outsideCopy = w->Instantiate(outside.GetGameObject());
  // The mixer is not part of this copied object, so the reference keeps pointing at the original
  // one.
  EXPECT_EQ(outsideCopy.GetComponent<AudioSource>()->outputAudioMixerGroup, mixer.FindGroup("Master"));
}

}  // namespace
