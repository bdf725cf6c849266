#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/Files.h"
#include "engine/device/Preferences.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TempDir;
using namespace std::string_literals;

// The names of the files in a folder.
std::set<std::string> FilesIn(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.insert(entry.path().filename().string());
  return names;
}

// A world on a given data folder, current while it lives.
struct WorldIn {
  explicit WorldIn(const TempDir& dir) : world(Options(dir)), current(world) {}
  static engine::WorldOptions Options(const TempDir& dir) {
    engine::WorldOptions options;
    options.dataDir = dir.Path();
    return options;
  }
  engine::World world;
  engine::CurrentWorld current;
};

TEST(Preferences, ValuesSurviveARestartAndKeysHoldOneKind) {
  TempDir dir;
  {
    WorldIn world(dir);
    auto& prefs = engine::Preferences::Get();
    EXPECT_EQ(prefs.GetInt("PrivacyPolicy"), 0);
    EXPECT_EQ(prefs.GetString("RateUsLink", "none"), "none");
    prefs.SetInt("PrivacyPolicy", 1);
    prefs.SetString("RateUsLink", "");
    prefs.SetString("Switch", "text");
    prefs.SetInt("Switch", 3);
  }
  WorldIn world(dir);
  auto& prefs = engine::Preferences::Get();
  EXPECT_EQ(prefs.GetInt("PrivacyPolicy"), 1);
  EXPECT_TRUE(prefs.HasKey("RateUsLink"));
  EXPECT_EQ(prefs.GetString("RateUsLink", "default"), "") << "a stored empty text counts as stored";
  EXPECT_EQ(prefs.GetInt("Switch"), 3);
  EXPECT_EQ(prefs.GetString("Switch", "d"), "d");
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{"preferences.json"}) << "no temporary file stays behind";
}

TEST(Preferences, ACorruptFileIsSetAsideAndReplacedByAnEmptyStore) {
  struct Case {
    const char* name;
    std::string content;
    bool corrupt;
  };
  const Case cases[] = {
      {"truncated", "{\"PrivacyPolicy\": 1, \"broken\": ", true},
      {"not an object", "[1]", true},
      {"a whole number beyond 32 bits", R"({"PrivacyPolicy": 4294967297})", true},
      {"a whole number below 32 bits", R"({"PrivacyPolicy": -2147483649})", true},
      {"neither a number nor a text", R"({"PrivacyPolicy": true})", true},
      {"bytes after a NUL", "{\"PrivacyPolicy\": 1}\0{\"RemoveAds\": "s, true},
      {"a number beyond a double", R"({"PrivacyPolicy": 1, "RemoveAds": 1e400})", true},
      {"100,000 nested lists", "{\"PrivacyPolicy\": 1, \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}", true},
      {"the 32-bit limits", R"({"PrivacyPolicy": 2147483647, "RemoveAds": -2147483648})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("preferences.json", c.content);
    engine::LogCapture log;
    WorldIn world(dir);
    auto& prefs = engine::Preferences::Get();
    if (!c.corrupt) {
      EXPECT_EQ(prefs.GetInt("PrivacyPolicy"), 2147483647);
      EXPECT_EQ(prefs.GetInt("RemoveAds"), -2147483648);
      EXPECT_FALSE(log.HasErrors());
      EXPECT_EQ(FilesIn(dir), std::set<std::string>{"preferences.json"});
      continue;
    }
    EXPECT_FALSE(prefs.HasKey("PrivacyPolicy"));
    ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Lines(engine::LogLevel::Error)[0].find("is corrupt"), std::string::npos);
    prefs.SetInt("PrivacyPolicy", 1);
    EXPECT_EQ(engine::files::ReadAllText(dir.Path() / "preferences.json.corrupt"), c.content) << "the store kept the bytes";
  }
}

TEST(Preferences, ACorruptFileNeverReplacesAnEarlierKeptCopy) {
  TempDir dir;
  dir.Write("preferences.json.corrupt", "first");
  dir.Write("preferences.json.corrupt.1", "second");
  dir.Write("preferences.json", "third");
  WorldIn world(dir);
  EXPECT_FALSE(engine::Preferences::Get().HasKey("third"));
  EXPECT_EQ(engine::files::ReadAllText(dir.Path() / "preferences.json.corrupt"), "first");
  EXPECT_EQ(engine::files::ReadAllText(dir.Path() / "preferences.json.corrupt.1"), "second");
  EXPECT_EQ(engine::files::ReadAllText(dir.Path() / "preferences.json.corrupt.2"), "third");
  EXPECT_FALSE(engine::files::Exists(dir.Path() / "preferences.json"));
}

TEST(Preferences, AKeyOrTextThatIsNotUtf8IsRefusedAndLaterChangesStillSave) {
  const std::string bad[] = {"\xff", "ab\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"};
  TempDir dir;
  {
    WorldIn world(dir);
    auto& prefs = engine::Preferences::Get();
    prefs.SetString("RateUsLink", "https://example.com/\u00e9\U0001F600");
    for (const auto& text : bad) {
      SCOPED_TRACE(::testing::PrintToString(text));
      engine::LogCapture log;
      prefs.SetString("RateUsLink", text);
      prefs.SetInt(text, 1);
      EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 2u) << "one clear error each";
      EXPECT_EQ(prefs.GetString("RateUsLink"), "https://example.com/\u00e9\U0001F600") << "the old value stays";
      EXPECT_FALSE(prefs.HasKey(text));
    }
    prefs.SetInt("PrivacyPolicy", 1);
  }
  WorldIn world(dir);
  EXPECT_EQ(engine::Preferences::Get().GetInt("PrivacyPolicy"), 1) << "changes after a refused one are saved";
  EXPECT_EQ(engine::Preferences::Get().GetString("RateUsLink"), "https://example.com/\u00e9\U0001F600");
}

TEST(Files, AtomicWriteReplacesWholeContentAndReportsFailure) {
  TempDir dir;
  const auto file = dir.Path() / "save.json";
  EXPECT_EQ(engine::files::WriteAllTextAtomic(file, "first version, longer"), "");
  EXPECT_EQ(engine::files::WriteAllTextAtomic(file, "second"), "");
  EXPECT_EQ(engine::files::ReadAllText(file), "second");
  EXPECT_TRUE(engine::files::Delete(file));
  EXPECT_FALSE(engine::files::Exists(file));
  const auto blocked = dir.Write("blocker", "x") / "inside.json";  // a file where a folder should be
  EXPECT_NE(engine::files::WriteAllTextAtomic(blocked, "text"), "");
}

TEST(Files, AnAtomicWriteUsesATemporaryOfItsOwn) {
  // Another writer of the same file (a second run on the data folder) is half-way through
  // its own temporary: this write must neither truncate it nor rename it into place.
  TempDir dir;
  const auto file = dir.Path() / "save.json";
  dir.Write("save.json.tmp", "another writer's half");
  EXPECT_EQ(engine::files::WriteAllTextAtomic(file, "mine"), "");
  EXPECT_EQ(engine::files::WriteAllTextAtomic(file, "mine again"), "");
  EXPECT_EQ(engine::files::ReadAllText(file), "mine again");
  EXPECT_EQ(engine::files::ReadAllText(dir.Path() / "save.json.tmp"), "another writer's half");
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"save.json", "save.json.tmp"}));
}

}  // namespace
