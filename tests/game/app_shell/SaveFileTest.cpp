/*
 * Runs the save service against real files in a TestWorld's data directory and checks three
 * things: the record in memory, the captured log and the files left on disk. Loading happens while
 * StartService adds the component, so a test puts its file in place first, and opens a LogCapture
 * beforehand when it checks load messages. SaveGame and ResetData then act on that same record. No
 * frame has to pass for a load or a save; only removing a second service needs a step.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Files.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TestWorld;
using namespace std::string_literals;

// Returns with the record already loaded or left at its defaults, so a save file written after
// this call is not seen by the service.
SaveAndLoadSystem& StartService(TestWorld& w, const char* name = "Services") {
  return w->CreateObject(name).AddComponent<SaveAndLoadSystem>();
}

std::filesystem::path SaveFile(TestWorld& w) { return w.data.Path() / SaveAndLoadSystem::kFileName; }
// Appends to the whole path text instead of replacing the extension, giving names such as
// ORVANTHELIKS.json.corrupt and, with the longer suffix, ORVANTHELIKS.json.corrupt.1.
std::filesystem::path KeptFile(TestWorld& w, const std::string& suffix = ".corrupt") { return SaveFile(w).string() + suffix; }

// A set makes the comparison independent of the unspecified order in which directory_iterator
// reports entries.
std::set<std::string> FilesIn(TestWorld& w) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(w.data.Path())) names.insert(entry.path().filename().string());
  return names;
}

// While alive, no file of this process may grow beyond `bytes`: a write past it fails
// (as on a full disk) instead of raising its signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // The default action of SIGXFSZ ends the process, so it is ignored before the limit drops; an
    // oversized write then returns an error to its caller.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise the
    // soft one again without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the constructor in reverse: the limit goes back up first, so the default signal action
  // never returns while the small limit is still in force.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  // A copy would restore the process-wide limit and handler a second time, possibly in the middle
  // of another object's life.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

struct LoadCase {
  const char* name;
  std::optional<std::string> content;  // nullopt: no file
  int level;
  const char* status;   // the status line, or nullptr when none is printed
  bool error;
};

TEST(SaveFile, LoadsTheLevelOrKeepsDefaults) {
  // The out-of-range levels are chosen to expose truncation: 4294967297 is 2^32 + 1 and
  // -4294967295 is -2^32 + 1, so both would turn into a plausible 1 if cut to 32 bits. The NUL
  // case needs the s suffix, because a plain literal would end at the NUL and leave the valid text
  // {"currentLevel": 1}.
  const LoadCase cases[] = {
      {"no file", std::nullopt, 0, "No save file found. Using default values.", false},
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
      {"bytes after a NUL", "{\"currentLevel\": 1}\0{\"currentLevel\": "s, 0, nullptr, true},
      {"a level beyond a double", R"({"currentLevel": 1e400})", 0, nullptr, true},
      {"a member beyond a double", R"({"currentLevel": 1, "coins": -1e400})", 0, nullptr, true},
      {"a level of 2^31 as a fraction's spelling", R"({"currentLevel": 2147483648.0})", 0, nullptr, true},
      {"100,000 nested lists", "{\"currentLevel\": 1, \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}", 0, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    // An empty string is still a present optional, so "empty file" creates a file of zero bytes
    // while "no file" creates none.
    if (c.content) w.data.Write(SaveAndLoadSystem::kFileName, *c.content);
    engine::LogCapture log;
    auto& service = StartService(w);
    EXPECT_EQ(service.saveData.currentLevel, c.level);
    // Stays 0 even for the cases whose file says 5 or 3: the stored selectedLevel is not taken
    // over.
    EXPECT_EQ(service.saveData.selectedLevel, 0);
    EXPECT_EQ(log.HasErrors(), c.error);
    // The null test comes first because building a std::string from a null status is undefined; a
    // null status thus expects neither message.
    EXPECT_EQ(log.Contains("Game data loaded successfully."), c.status && std::string(c.status) == "Game data loaded successfully.");
    EXPECT_EQ(log.Contains("No save file found. Using default values."), c.status && std::string(c.status) != "Game data loaded successfully.");
    // A file that does not load is kept aside whole, so the next save cannot overwrite it.
    EXPECT_EQ(engine::files::Exists(SaveFile(w)), c.content && !c.error);
    // For a case without an error the expected value is nullopt, which also demands that no kept
    // copy was made.
    EXPECT_EQ(engine::files::ReadAllText(KeptFile(w)), c.error ? c.content : std::nullopt);
  }
}

TEST(SaveFile, AnUnreadableFileIsKeptBesideEarlierCopiesAndTheNextSaveStartsAfresh) {
  TestWorld w;
  w.data.Write(std::string(SaveAndLoadSystem::kFileName) + ".corrupt", "an earlier copy");
  w.data.Write(SaveAndLoadSystem::kFileName, "{\"currentLevel\": ");
  engine::LogCapture log;
  auto& service = StartService(w);
  // Fatal on purpose, since the next line indexes the first error.
  ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Lines(engine::LogLevel::Error)[0].find("kept as 'ORVANTHELIKS.json.corrupt.1'"), std::string::npos);
  service.saveData.currentLevel = 1;
  service.SaveGame();
  EXPECT_EQ(engine::files::ReadAllText(KeptFile(w)), "an earlier copy");
  EXPECT_EQ(engine::files::ReadAllText(KeptFile(w, ".corrupt.1")), "{\"currentLevel\": ");
  EXPECT_EQ(engine::files::ReadAllText(SaveFile(w)), SaveAndLoadSystem::Serialize(service.saveData));
}

TEST(SaveFile, WritesThePrettyPrintedRecordWithSelectedLevelZero) {
  TestWorld w;
  w.data.Write(SaveAndLoadSystem::kFileName, R"({"selectedLevel": 5, "currentLevel": 1})");
  auto& service = StartService(w);
  service.SaveGame();
  EXPECT_EQ(engine::files::ReadAllText(SaveFile(w)), "{\n    \"selectedLevel\": 0,\n    \"currentLevel\": 1\n}");
}

TEST(SaveFile, AFailedWriteKeepsTheLastGoodSaveAndTheRecord) {
  TestWorld w;
  w.data.Write(SaveAndLoadSystem::kFileName, R"({"currentLevel": 1})");
  auto& service = StartService(w);
  service.saveData.currentLevel = 0;
  engine::LogCapture log;
  {
    // The limit covers the whole process, including standard output redirected to a file, so it is
    // confined to this block and lifted before the checks report anything.
    FileSizeLimit full(8);  // the disk fills up half-way through the new text
    service.SaveGame();
  }
  EXPECT_TRUE(log.HasErrors());
  // The failed save does not roll memory back: the record keeps 0 while the file still says 1.
  EXPECT_EQ(service.saveData.currentLevel, 0);
  EXPECT_EQ(engine::files::ReadAllText(SaveFile(w)), R"({"currentLevel": 1})");
  EXPECT_EQ(FilesIn(w), std::set<std::string>{SaveAndLoadSystem::kFileName}) << "the half-written temporary is gone";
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
  // The second world has its own data directory, so the copy carries the save across the restart
  // and must be made before the service starts there.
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
  // The reference `second` dangles once the step has removed the component, so its fate is checked
  // through a Ref taken beforehand.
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
  // Reset does not leave the file missing: a zeroed record is written again at once.
  EXPECT_EQ(engine::files::ReadAllText(SaveFile(w)), "{\n    \"selectedLevel\": 0,\n    \"currentLevel\": 0\n}");
  EXPECT_TRUE(log.Contains("Game data has been reset."));
}

}  // namespace
