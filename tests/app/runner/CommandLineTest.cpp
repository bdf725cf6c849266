/*
 * Runs the built runner as a child process and checks the exit code and printed text of accepted
 * and refused command lines. The rows of one table give the arguments, the TMPDIR value and the
 * variables to remove; RunRunner turns a row into an environment, spawns the runner, waits for it
 * and returns an Outcome. The rows share their folders and run one after another, and the
 * temporary folder must be empty after each of them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/device/Files.h"
#include "support/TestWorld.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace {

using testing_support::TempDir;

struct Outcome {
  int exitCode = -1;  // -1 when the runner did not exit (killed by a signal)
  std::string output;  // standard output and error
};

// Runs the runner with `args`; `tmpdir` replaces the temporary folder of its environment,
// and the variables named in `unset` are left out of it.
Outcome RunRunner(const std::vector<std::string>& args, const std::string& tmpdir, const TempDir& scratch,
                  const std::vector<std::string>& unset = {}) {
  // The child inherits this process's environment apart from the dropped names. The old TMPDIR
  // goes first, because with two entries of one name it would be unclear which the child reads.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool drop = entry.starts_with("TMPDIR=");
    // The added "=" makes the whole name match: "HOME" drops "HOME=/x" but keeps "HOMEPAGE=/x".
    for (const std::string& name : unset) drop = drop || entry.starts_with(name + "=");
    if (!drop) env.push_back(entry);
  }
  env.push_back("TMPDIR=" + tmpdir);
  // Both arrays hold bare pointers into the strings of env and argsCopy, so those vectors must be
  // complete before the pointers are taken and must outlive the spawn. Each array ends with a null
  // pointer, as posix_spawn requires.
  std::vector<char*> envp, argv{const_cast<char*>(QUILLMERE_BINARY)};
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argsCopy = args;
  for (auto& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);

  const auto outputFile = scratch.Path() / "output.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order they are added: descriptor 1 is opened on the file, then 2 is
  // made a copy of it. The other way round, standard error would go to the test's own output.
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  Outcome outcome;
  const int spawned = posix_spawn(&pid, QUILLMERE_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn returns the exit code -1, which no row expects, so the row fails.
  if (spawned != 0) return outcome;
  int status = 0;
  // The wait has no time limit. It also comes before the file is read, so the output is complete
  // by then.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.output = engine::files::ReadAllText(outputFile).value_or("");
  return outcome;
}

TEST(RunnerCommandLine, BoundsTheStepRefusesFoldersAndNeedsATemporaryFolderOnlyWithoutADataFolder) {
  TempDir scratch, tmp, data;
  const std::string scenario = scratch.Write("short.scenario", "wait 0.1\n").string();
  const std::string missingTmp = (scratch.Path() / "no-such-folder").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string tmpdir;
    int exitCode;
    const char* output;
    std::vector<std::string> unset = {};
  };
  const std::vector<std::string> noHome = {"HOME", "XDG_DATA_HOME", "QUILLMERE_DATA_DIR"};
  // The folder missingTmp is never created. The last two rows probe the upper end of the frame
  // count: 4294967297 is 2^32 + 1 and would shrink to 1 if cut to 32 bits, passing as a run of one
  // frame.
  const Case cases[] = {
      {"an infinite step", {"--step", "inf", scenario}, tmp.Path().string(), 2, "usage:"},
      {"a vanishing step", {"--step", "1e-300", "--scene", "0", "--frames", "1", "--data-dir", data.Path().string()},
       tmp.Path().string(), 2, "usage:"},
      {"a step of a minute", {"--step", "60", scenario}, tmp.Path().string(), 2, "usage:"},
      {"a folder as the scenario", {scratch.Path().string()}, tmp.Path().string(), 2, "cannot be read"},
      {"no temporary folder but a data folder", {"--data-dir", data.Path().string(), scenario}, missingTmp, 0, "Scenario passed"},
      {"no temporary folder and no data folder", {scenario}, missingTmp, 2, "cannot make a temporary data folder"},
      {"a plain run", {"--step", "0.05", scenario}, tmp.Path().string(), 0, "Scenario passed"},
      {"a scene run with no folder for its data at all", {"--scene", "0", "--frames", "1"}, missingTmp, 2,
       "cannot start: no data folder: QUILLMERE_DATA_DIR, XDG_DATA_HOME and HOME are unset and the temporary folder is unusable", noHome},
      {"a scene run with a data folder and no home", {"--scene", "0", "--frames", "1", "--data-dir", data.Path().string()}, missingTmp, 0,
       "Ran 1 frames", noHome},
      {"too many frames", {"--scene", "0", "--frames", "10000001", "--data-dir", data.Path().string()}, tmp.Path().string(), 2, "usage:"},
      {"frames beyond an int", {"--scene", "0", "--frames", "4294967297", "--data-dir", data.Path().string()}, tmp.Path().string(), 2, "usage:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunRunner(c.args, c.tmpdir, scratch, c.unset);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.output;
    EXPECT_NE(outcome.output.find(c.output), std::string::npos) << outcome.output;
    // This is checked after refused runs too, so a folder made before the refusal would show up
    // here.
    EXPECT_TRUE(std::filesystem::is_empty(tmp.Path())) << "no run folder stays behind";
  }
}

}  // namespace
