#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

// The engine log. Lines go to every installed sink, in installation order. The log is
// process-wide because game code logs from static helpers too; tests observe it through
// LogCapture and the runner installs a console sink.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Prints every line to stderr ("[warning] ..." style prefixes for warnings and errors).
  static int AddConsoleSink();
};

std::string_view ToString(LogLevel level);

// Records every log line written while it is alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  // The texts of all lines (of one level when given), in order.
  std::vector<std::string> Lines() const;
  std::vector<std::string> Lines(LogLevel level) const;
  bool Contains(std::string_view text) const;
  // Number of lines whose text equals `text` exactly.
  int Count(std::string_view text) const;
  bool HasErrors() const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  int sinkId_;
};

}  // namespace engine
