/*
 * Feeds scenario text and scenario files to the runner and checks what is refused and with which
 * message. Play parses a single line, runs it in a fresh world and reports the result together
 * with the world's clock, so a test can tell a refusal made at once from a failure after some
 * frames. The file tests stop at the parser and never run a step.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Scenario.h"
#include "ScenarioRunner.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TempDir;

std::string Repeat(const std::string& word, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += word;
  return out;
}

// Plays one scenario line in a world without a scene; returns the failure ("" when passed).
struct Played {
  bool passed = false;
  std::string failure;
  // The world's clock after the run; it stays 0 when no frame was played.
  double realtime = 0;
};
Played Play(const std::string& line) {
  testing_support::TestWorld w;
  // The runner's own report is thrown away so that it does not mix with the test output.
  std::FILE* out = std::fopen("/dev/null", "w");
  Played played;
  {
    // The inner block ends the runner's life before the stream it was given is closed.
    runner::ScenarioRunner scenarioRunner(*w, out);
    scenarioRunner.SetStartScene(-1);
    std::string error;
    auto scenario = runner::ParseScenarioText(line, "limits", error);
    // An expectation rather than an assertion, so that the code goes on to close the stream;
    // `passed` then stays false.
    EXPECT_TRUE(scenario) << error;
    if (scenario) played.passed = scenarioRunner.Run(*scenario);
    played.failure = scenarioRunner.Failure();
  }
  played.realtime = w->GetTime().GetRealtime();
  std::fclose(out);
  return played;
}

TEST(ScenarioRunner, RefusesWhatAScenarioCannotAskAtOnce) {
  struct Case {
    const char* name;
    std::string line;
    const char* failure;  // part of the failure message, nullptr when the line passes
  };
  // The condition at the end counts as a level: 31 nots and "scene 0" make 32 and pass, while 32
  // nots make 33 and are refused. A malformed condition under a not must be refused, not turned
  // into a pass; the last row shows the contrast, a well-formed condition that is false and so
  // passes when negated. The count 999999 has six digits and gets past the digit check, so that
  // pattern must be refused for another reason.
  const Case cases[] = {
      {"a wait of a billion seconds", "wait 1e9", "wait needs seconds from 0 to 3600"},
      {"an infinite wait", "wait inf", "wait needs seconds from 0 to 3600"},
      {"a wait beyond a double", "wait 1e400", "wait needs seconds from 0 to 3600"},
      {"a time-out of 1e12 seconds", "wait-until scene 0 timeout 1e12", "timeout needs seconds from 0 to 3600"},
      {"a finger move of two billion frames", "finger-move 1 0 0 frames 2000000000", "frames needs a whole number from 1 to 216000"},
      {"30,000 nots", "expect " + Repeat("not ", 30000) + "scene 0", "conditions nest deeper than 32"},
      {"one not too many", "expect " + Repeat("not ", 32) + "scene 0", "conditions nest deeper than 32"},
      {"the deepest nesting", "expect " + Repeat("not ", 31) + "scene 0", nullptr},
      {"an unknown condition under a not", "expect not nosuch", "unknown condition 'nosuch'"},
      {"a missing condition under a not", "expect not", "missing condition"},
      {"waiting on an unknown condition", "wait-until nosuch", "unknown condition 'nosuch'"},
      {"a short wait", "wait 0.5", nullptr},
      {"a malformed level under a not", "expect not level x", "level needs a number"},
      {"an unknown scene under two nots", "expect not not scene Nowhere", "no scene 'Nowhere' in the build list"},
      {"a bad pattern under a not", "expect not log-match \"(\"", "bad pattern"},
      {"a million nested groups", "expect log-match \"" + Repeat("(", 1000000) + "a" + Repeat(")", 1000000) + "\"",
       "bad pattern: longer than 1024 characters"},
      {"a repetition count beyond a long", "expect log-match \"a{77777777777777777777}\"", "bad pattern: a repetition count of more than six digits"},
      {"a back-reference beyond a long", "expect log-match \"(a)\\\\77777777777777777777\"", "bad pattern: a back-reference of more than six digits"},
      {"a repeated group beyond the library's states", "expect log-match \"(a{999999}){999999}\"", "bad pattern"},
      {"waiting on a malformed count", "wait-until log-count \"a line\" many", "log-count \"LINE\" N"},
      {"a malformed tolerance under a not", "expect not time-scale fast", "time-scale needs a number"},
      {"a state that does not hold under a not", "expect not pref-text Nothing x", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Played played = Play(c.line);
    EXPECT_EQ(played.passed, c.failure == nullptr) << played.failure;
    if (c.failure) {
      // Only a part of the message is compared, so text around it may change without breaking the
      // row.
      EXPECT_NE(played.failure.find(c.failure), std::string::npos) << played.failure;
      // Without this a row could pass by failing late, for example a wait that plays frames before
      // it gives up.
      EXPECT_EQ(played.realtime, 0.0) << "refused before any frame";
    }
  }
}

TEST(ScenarioFile, RefusesWhatCannotBeReadOrHoldsNoSteps) {
  TempDir dir;
  struct Case {
    const char* name;
    std::filesystem::path file;
    const char* error;  // part of the error, nullptr when the file reads
  };
  // A folder and a missing file must give different messages, one for reading and one for opening.
  // Blank lines and indented comments are not steps, so a file made of them counts as empty, while
  // a comment above a real step does no harm.
  const Case cases[] = {
      {"a folder", dir.Path(), "cannot be read (Is a directory)"},
      {"no such file", dir.Path() / "missing.scenario", "cannot be opened"},
      {"an empty file", dir.Write("empty.scenario", ""), "empty.scenario: holds no steps"},
      {"only comments", dir.Write("comments.scenario", "# nothing\n\n   # to do\n"), "holds no steps"},
      {"one step", dir.Write("one.scenario", "# a wait\nwait 1\n"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto scenario = runner::ParseScenario(c.file, error);
    // The result is empty exactly when an error is expected.
    EXPECT_EQ(scenario.has_value(), c.error == nullptr);
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

}  // namespace
