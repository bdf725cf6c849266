/*
 * Delivers each log line first to the sinks of the calling thread's current world, if there is
 * one, and then to the process-wide sinks. Both are LogSinks lists; the process-wide one is
 * guarded by a mutex. LogCapture registers a sink in one of the two, stores what arrives and
 * removes the sink when it is destroyed.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

#include "engine/core/World.h"

namespace engine {
namespace {

// Never destroyed, so that lines written by destructors at process exit stay safe.
struct ProcessSinks {
  std::mutex mutex;
  LogSinks sinks;
};

ProcessSinks& Process() {
  static auto* process = new ProcessSinks();
  return *process;
}

}  // namespace

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

int LogSinks::AddSink(LogSink sink) {
  // Ids count up and are not reused within a list, so removing a stale id leaves later sinks
  // alone.
  const int id = nextId_++;
  sinks_.push_back({id, std::move(sink)});
  return id;
}

void LogSinks::RemoveSink(int id) {
  std::erase_if(sinks_, [id](const Slot& s) { return s.id == id; });
}

void LogSinks::Write(const LogEntry& entry) const {
  // A sink may add or remove sinks: call a copy of the list.
  const std::vector<Slot> snapshot = sinks_;
  for (const Slot& slot : snapshot) slot.sink(entry);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  const LogEntry entry{level, std::string(text)};
  if (World* world = World::CurrentOrNull()) world->GetLog().Write(entry);
  // The list is copied under the lock and called after its release: a sink that logs or adds a
  // sink would otherwise lock the same non-recursive mutex again and deadlock.
  LogSinks process;
  {
    std::lock_guard lock(Process().mutex);
    process = Process().sinks;
  }
  process.Write(entry);
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(Process().mutex);
  return Process().sinks.AddSink(std::move(sink));
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(Process().mutex);
  Process().sinks.RemoveSink(id);
}

int Log::AddConsoleSink() {
  return AddSink([](const LogEntry& e) {
    if (e.level == LogLevel::Info) {
      std::fprintf(stderr, "%s\n", e.text.c_str());
    } else {
      std::fprintf(stderr, "[%s] %s\n", std::string(ToString(e.level)).c_str(), e.text.c_str());
    }
  });
}

LogCapture::LogCapture() { Attach(World::CurrentOrNull()); }

LogCapture::LogCapture(World& world) { Attach(&world); }

LogCapture::LogCapture(EveryWorld) { Attach(nullptr); }

void LogCapture::Attach(World* world) {
  // The sink points at this capture, so it must not stay registered in a live list after the
  // capture is gone.
  auto record = [this](const LogEntry& e) { entries_.push_back(e); };
  if (world) {
    world_ = world->Serial();
    sinkId_ = world->GetLog().AddSink(record);
  } else {
    sinkId_ = Log::AddSink(record);
  }
}

LogCapture::~LogCapture() {
  // Every list numbers its sinks from 1, so world_ decides which list sinkId_ belongs to. The
  // world is looked up by serial because it may already be gone, and then nothing is left to
  // remove.
  if (world_ == 0) {
    Log::RemoveSink(sinkId_);
  } else if (World* world = detail::ResolveWorld(world_)) {
    world->GetLog().RemoveSink(sinkId_);
  }
}

std::vector<std::string> LogCapture::Lines() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.text);
  return out;
}

std::vector<std::string> LogCapture::Lines(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.level == level) out.push_back(e.text);
  return out;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Compares whole lines: after "load failed" alone, Count("load") is 0 and Contains("load") is
// false.
int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; }));
}

bool LogCapture::HasErrors() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const LogEntry& e) { return e.level == LogLevel::Error; });
}

}  // namespace engine
