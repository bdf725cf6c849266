/*
 * Keeps recent log lines in process-wide state and writes them to a file when the process
 * terminates. The first live reporter adds one log sink and the last one removes it, while arming
 * is separate: switching a reporter on records it and its file path, and installs the terminate
 * handler once. The handler then works from that recorded state alone, under the same mutex the
 * sink uses.
 */
#include "engine/services/crash/CrashReporter.h"

#include <deque>
#include <exception>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Files.h"

namespace engine::services {
namespace {

// The process-wide side: std::terminate has no world to ask.
struct Armed {
  std::mutex mutex;
  // The armed reporter, or null when none is; the handler only tests it and never calls through
  // it.
  const CrashReporter* reporter = nullptr;
  std::filesystem::path file;
  std::deque<std::string> lines;
  std::terminate_handler previous = nullptr;
  bool installed = false;
  int reporters = 0;  // the log sink is shared by every live reporter
  int sink = 0;
};

Armed& State() {
  static Armed armed;
  return armed;
}

std::string CurrentExceptionText() {
  const std::exception_ptr e = std::current_exception();
  if (!e) return "std::terminate without an active exception";
  // Rethrowing is the way to reach the exception's text, since an exception_ptr gives no access to
  // what it holds.
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

std::string Compose(std::string_view what, const std::deque<std::string>& lines) {
  std::string text = "Fatal: uncaught exception: " + std::string(what) + "\nLast log lines:\n";
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

[[noreturn]] void OnTerminate() {
  Armed& s = State();
  std::terminate_handler next = nullptr;
  // A crash inside a log sink may hold the lock: then the report is skipped, not hung on.
  if (s.mutex.try_lock()) {
    // Read under the lock. When the lock was not free, next stays null and the process goes
    // straight to abort.
    next = s.previous;
    if (s.reporter) files::WriteAllTextAtomic(s.file, Compose(CurrentExceptionText(), s.lines));
    // Released by hand before the previous handler runs, because that handler is not expected to
    // return.
    s.mutex.unlock();
  }
  if (next) next();
  std::abort();
}

}  // namespace

CrashReporter::CrashReporter(World& world) : System(world) {
  Armed& s = State();
  std::lock_guard lock(s.mutex);
  // The count goes up for each reporter, but only the step from 0 to 1 adds a sink; a second sink
  // would store each line twice.
  if (s.reporters++ > 0) return;
  s.sink = Log::AddSink([](const LogEntry& e) {
    Armed& state = State();
    std::lock_guard lines(state.mutex);
    state.lines.push_back(std::string(ToString(e.level)) + ": " + e.text);
    while (state.lines.size() > kLogLines) state.lines.pop_front();
  });
}

CrashReporter::~CrashReporter() {
  Armed& s = State();
  std::lock_guard lock(s.mutex);
  // Destroying a reporter that is not the armed one leaves the armed one in place.
  if (s.reporter == this) s.reporter = nullptr;
  if (--s.reporters > 0) return;
  Log::RemoveSink(s.sink);
  s.lines.clear();
}

CrashReporter& CrashReporter::Get() { return World::Current().GetSystem<CrashReporter>(); }

std::filesystem::path CrashReporter::ReportFile() const { return GetWorld().DataDir() / kFileName; }

void CrashReporter::SetReportUncaughtExceptionsAsFatal(bool on) {
  on_ = on;
  Armed& s = State();
  std::lock_guard lock(s.mutex);
  if (on) {
    s.reporter = this;
    // The path is worked out now because the handler has no world to ask at crash time.
    s.file = ReportFile();
    // Installed once and left in place when switched off; with no reporter armed it just passes on
    // to the previous handler. Installing again would return OnTerminate as its own previous
    // handler, which would then call itself.
    if (!s.installed) {
      s.previous = std::set_terminate(OnTerminate);
      s.installed = true;
    }
  } else if (s.reporter == this) {
    s.reporter = nullptr;
  }
}

std::string CrashReporter::Report(std::string_view what) const {
  Armed& s = State();
  std::lock_guard lock(s.mutex);
  return Compose(what, s.lines);
}

}  // namespace engine::services
