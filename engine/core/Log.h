#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

using LogSink = std::function<void(const LogEntry&)>;

// An ordered list of log sinks. Each world has one (World::GetLog) for the lines written
// while it is the current world; Log keeps one for the whole process.
class LogSinks {
 public:
  // Returns an id for RemoveSink.
  int AddSink(LogSink sink);
  void RemoveSink(int id);
  // To every sink in the order added; a sink may add or remove sinks.
  void Write(const LogEntry& entry) const;

 private:
  struct Slot {
    int id;
    LogSink sink;
  };
  std::vector<Slot> sinks_;
  int nextId_ = 1;
};

// The engine log. A line goes to the sinks of the current world of the calling thread (see
// World::Current; none on a worker thread) and then to the process-wide sinks. Game code
// logs from static helpers too, so the calls are static; tests observe a world's lines
// through LogCapture and the runner prints them through a sink.
class Log {
 public:
  using Sink = LogSink;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Process-wide sinks: every line of every world and thread. Safe from any thread; a
  // sink is called on the thread that writes the line.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Prints every line to stderr ("[warning] ..." style prefixes for warnings and errors).
  static int AddConsoleSink();
};

std::string_view ToString(LogLevel level);

// Records log lines while it is alive: those of the current world when there is one at its
// construction (of `world` when given), else (or with kEveryWorld) every line of the
// process. It may outlive its world; it then simply records nothing more.
class LogCapture {
 public:
  enum EveryWorld { kEveryWorld };
  LogCapture();
  explicit LogCapture(World& world);
  explicit LogCapture(EveryWorld);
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
  void Attach(World* world);

  std::vector<LogEntry> entries_;
  std::uint32_t world_ = 0;  // the world's serial; 0 for the process-wide sinks
  int sinkId_ = 0;
};

}  // namespace engine
