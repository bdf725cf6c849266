/*
 * Checks the life of a RunFolder: it makes an empty folder below a parent, removes it on
 * destruction, and clears what killed runs left when the next one is made. The path it hands out
 * lies one level below the run's own entry in the parent, so the tests compare parent_path() with
 * the names listed by Runs.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "RunFolder.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TempDir;

// A set makes the comparison independent of the order in which the directory is read.
std::set<std::string> Runs(const TempDir& parent) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(parent.Path())) names.insert(entry.path().filename().string());
  return names;
}

TEST(RunFolder, GivesAnEmptyFolderAndRemovesItAfterwards) {
  TempDir parent;
  std::filesystem::path run;
  {
    runner::RunFolder folder(parent.Path());
    ASSERT_FALSE(folder.Path().empty()) << folder.Error();
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // The outer folder is noted while the object lives, so that its removal can be checked after
    // the block.
    run = folder.Path().parent_path();
    EXPECT_EQ(run.parent_path(), parent.Path());
    std::ofstream(folder.Path() / "ORVANTHELIKS.json") << "{}";
  }
  EXPECT_FALSE(std::filesystem::exists(run));
  EXPECT_TRUE(Runs(parent).empty());
}

TEST(RunFolder, AnUnusableParentIsReportedNotThrown) {
  TempDir dir;
  // A plain file stands where the parent folder should be, so nothing can be created below it.
  const auto notAFolder = dir.Write("file", "x");
  runner::RunFolder folder(notAFolder);
  EXPECT_TRUE(folder.Path().empty());
  EXPECT_NE(folder.Error(), "");
}

TEST(RunFolder, TheNextRunRemovesTheFoldersOfKilledRunsOnly) {
  TempDir parent;
  runner::RunFolder alive(parent.Path());
  ASSERT_FALSE(alive.Path().empty());
  // A run killed with SIGKILL: no destructor, no handler.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    runner::RunFolder killed(parent.Path());
    std::ofstream(killed.Path() / "ORVANTHELIKS.json") << "{}";
    ::kill(::getpid(), SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  // The child must have ended before the next RunFolder is made, otherwise its folder would still
  // belong to a live run.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The two entries are those of `alive` and of the killed child.
  ASSERT_EQ(Runs(parent).size(), 2u) << "the killed run left its folder";
  std::filesystem::create_directories(parent.Path() / "quillmere-run-notours");  // no lock: not a run folder

  runner::RunFolder next(parent.Path());
  ASSERT_FALSE(next.Path().empty());
  // The exact set shows three things at once: the killed run's folder is gone, the live one stays,
  // and a folder with a similar name is left alone.
  EXPECT_EQ(Runs(parent), (std::set<std::string>{alive.Path().parent_path().filename().string(),
                                                 next.Path().parent_path().filename().string(), "quillmere-run-notours"}));
  EXPECT_TRUE(std::filesystem::is_directory(alive.Path())) << "a live run keeps its folder";
}

}  // namespace
