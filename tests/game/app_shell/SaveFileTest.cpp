#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Files.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TestWorld;

SaveAndLoadSystem& StartService(TestWorld& w, const char* name = "Services") {
  return w->CreateObject(name).AddComponent<SaveAndLoadSystem>();
}

std::filesystem::path SaveFile(TestWorld& w) { return w.data.Path() / SaveAndLoadSystem::kFileName; }

struct LoadCase {
  const char* name;
  const char* content;  // nullptr: no file
  int level;
  const char* status;   // the status line, or nullptr when none is printed
  bool error;
};

TEST(SaveFile, LoadsTheLevelOrKeepsDefaults) {
  const LoadCase cases[] = {
      {"no file", nullptr, 0, "No save file found. Using default values.", false},
      {"level only", R"({"currentLevel": 1})", 1, "Game data loaded successfully.", false},
      {"extra members", R"({"selectedLevel": 5, "currentLevel": 1, "coins": 9})", 1, "Game data loaded successfully.", false},
      {"no level", R"({"selectedLevel": 3})", 0, "Game data loaded successfully.", false},
      {"empty file", "", 0, nullptr, true},
      {"not json", "level=1", 0, nullptr, true},
      {"not an object", "[1, 2]", 0, nullptr, true},
      {"level not a number", R"({"currentLevel": "1"})", 0, nullptr, true},
      {"level a fraction", R"({"currentLevel": 1.5})", 0, nullptr, true},
      {"level beyond 32 bits", R"({"currentLevel": 4294967297})", 0, nullptr, true},
      {"level below 32 bits", R"({"currentLevel": -4294967295})", 0, nullptr, true},
      {"largest 32-bit level", R"({"currentLevel": 2147483647})", 2147483647, "Game data loaded successfully.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    if (c.content) w.data.Write(SaveAndLoadSystem::kFileName, c.content);
    engine::LogCapture log;
    auto& service = StartService(w);
    EXPECT_EQ(service.saveData.currentLevel, c.level);
    EXPECT_EQ(service.saveData.selectedLevel, 0);
    EXPECT_EQ(log.HasErrors(), c.error);
    EXPECT_EQ(log.Contains("Game data loaded successfully."), c.status && std::string(c.status) == "Game data loaded successfully.");
    EXPECT_EQ(log.Contains("No save file found. Using default values."), c.status && std::string(c.status) != "Game data loaded successfully.");
  }
}

TEST(SaveFile, WritesThePrettyPrintedRecordWithSelectedLevelZero) {
  TestWorld w;
  w.data.Write(SaveAndLoadSystem::kFileName, R"({"selectedLevel": 5, "currentLevel": 1})");
  auto& service = StartService(w);
  service.SaveGame();
  EXPECT_EQ(*engine::files::ReadAllText(SaveFile(w)), "{\n    \"selectedLevel\": 0,\n    \"currentLevel\": 1\n}");
}

TEST(SaveFile, AFailedWriteKeepsTheLastGoodSaveAndTheRecord) {
  TestWorld w;
  w.data.Write(SaveAndLoadSystem::kFileName, R"({"currentLevel": 1})");
  auto& service = StartService(w);
  std::filesystem::create_directories(SaveFile(w).string() + ".tmp");  // the temporary file cannot be made
  service.saveData.currentLevel = 0;
  engine::LogCapture log;
  service.SaveGame();
  EXPECT_TRUE(log.HasErrors());
  EXPECT_EQ(service.saveData.currentLevel, 0);
  EXPECT_EQ(*engine::files::ReadAllText(SaveFile(w)), R"({"currentLevel": 1})");
}

TEST(SaveFile, AnUnsavedChangeIsLostAtTheNextStart) {
  TestWorld w;
  {
    auto& service = StartService(w);
    service.saveData.currentLevel = 1;
    service.SaveGame();
    service.saveData.currentLevel = 0;  // e.g. finishing the last level, never saved
  }
  testing_support::TestWorld restarted;
  std::filesystem::copy_file(SaveFile(w), SaveFile(restarted));
  EXPECT_EQ(StartService(restarted).saveData.currentLevel, 1);
}

TEST(SaveFile, ASecondServiceLeavesTheRegisteredOneUnchanged) {
  TestWorld w;
  auto& first = StartService(w, "First");
  first.saveData.currentLevel = 1;
  engine::LogCapture log;
  auto& second = StartService(w, "Second");
  EXPECT_EQ(SaveAndLoadSystem::Instance.Get(), &first);
  EXPECT_EQ(first.saveData.currentLevel, 1);
  EXPECT_TRUE(log.Contains("No save file found. Using default values.")) << "the copy still reads the file";
  auto secondRef = second.AsRef<SaveAndLoadSystem>();
  w.Step();
  EXPECT_FALSE(secondRef);
  EXPECT_TRUE(first.GetGameObject().IsKeptAcrossLoads());
  EXPECT_FALSE(log.HasErrors());
}

TEST(SaveFile, ResetDeletesTheFileAndSavesAFreshRecord) {
  TestWorld w;
  w.data.Write(SaveAndLoadSystem::kFileName, R"({"currentLevel": 1})");
  auto& service = StartService(w);
  engine::LogCapture log;
  service.ResetData();
  EXPECT_EQ(service.saveData.currentLevel, 0);
  EXPECT_EQ(*engine::files::ReadAllText(SaveFile(w)), "{\n    \"selectedLevel\": 0,\n    \"currentLevel\": 0\n}");
  EXPECT_TRUE(log.Contains("Game data has been reset."));
}

}  // namespace
