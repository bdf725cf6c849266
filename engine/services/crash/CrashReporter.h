#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/System.h"

namespace engine::services {

// The crash reporter, a system of the world. It keeps the last lines of the engine log
// from its creation on. With its switch on, an uncaught exception (anything that ends the
// process through std::terminate) first writes "crash_report.txt" into the data folder:
// the exception's text, then the last log lines; then the process ends as it would have.
// One reporter is armed per process: the last one switched on.
class CrashReporter final : public System {
 public:
  static constexpr const char* kFileName = "crash_report.txt";
  static constexpr std::size_t kLogLines = 50;

  explicit CrashReporter(World& world);
  ~CrashReporter() override;
  static CrashReporter& Get();

  void SetReportUncaughtExceptionsAsFatal(bool on);
  bool ReportsUncaughtExceptionsAsFatal() const { return on_; }

  // The report's text for an exception text, as the crash would write it.
  std::string Report(std::string_view what) const;
  std::filesystem::path ReportFile() const;

 private:
  bool on_ = false;
};

}  // namespace engine::services
