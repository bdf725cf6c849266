/*
 * Death tests let a child process die of an exception and then look from the parent for the report
 * file, once with the reporter's switch on and once with it off. A plain test builds a report as a
 * string and checks how much of the log it keeps.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/device/Files.h"
#include "engine/services/crash/CrashReporter.h"
#include "support/TestWorld.h"

namespace {

using engine::services::CrashReporter;
using testing_support::TestWorld;

// An exception that nothing catches: it leaves a worker thread's function.
void ThrowUncaught() {
  // std::terminate ends the process while join() waits, so this call does not return.
  std::thread([] { throw std::runtime_error("the fuse blew"); }).join();
}

TEST(CrashReporterDeathTest, AnUncaughtExceptionWritesAReportBeforeTheProcessEnds) {
  TestWorld w;
  const auto report = w.data.Path() / CrashReporter::kFileName;
  EXPECT_DEATH(
      {
        w->GetSystem<CrashReporter>().SetReportUncaughtExceptionsAsFatal(true);
        engine::Log::Info("the last thing that happened");
        ThrowUncaught();
      },
      "the fuse blew");
  // The child's memory is gone with it, so what the reporter did can only be read from the file on
  // disk.
  const auto text = engine::files::ReadAllText(report);
  ASSERT_TRUE(text) << "no crash report";
  EXPECT_NE(text->find("uncaught exception: the fuse blew"), std::string::npos) << *text;
  EXPECT_NE(text->find("info: the last thing that happened"), std::string::npos) << *text;
}

TEST(CrashReporterDeathTest, WithTheSwitchOffNothingIsWritten) {
  TestWorld w;
  EXPECT_DEATH(
      {
        w->GetSystem<CrashReporter>().SetReportUncaughtExceptionsAsFatal(false);
        ThrowUncaught();
      },
      "the fuse blew");
  EXPECT_FALSE(engine::files::Exists(w.data.Path() / CrashReporter::kFileName));
}

TEST(CrashReporter, KeepsTheLastLinesOfTheLog) {
  TestWorld w;
  auto& reporter = w->GetSystem<CrashReporter>();
  for (int i = 0; i < 60; ++i) engine::Log::Info("line " + std::to_string(i));
  const std::string report = reporter.Report("x");
  EXPECT_EQ(report.find("line 9\n"), std::string::npos);
  EXPECT_NE(report.find("line 10\n"), std::string::npos);
  EXPECT_NE(report.find("line 59\n"), std::string::npos);
}

}  // namespace
