#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct SinkSlot {
  int id;
  Log::Sink sink;
};

std::vector<SinkSlot>& Sinks() {
  static std::vector<SinkSlot> sinks;
  return sinks;
}

int& NextSinkId() {
  static int next = 1;
  return next;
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

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  const LogEntry entry{level, std::string(text)};
  // A sink may add or remove sinks; iterate over a copy of the ids.
  std::vector<SinkSlot> snapshot = Sinks();
  for (const SinkSlot& slot : snapshot) slot.sink(entry);
}

int Log::AddSink(Sink sink) {
  const int id = NextSinkId()++;
  Sinks().push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = Sinks();
  sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkSlot& s) { return s.id == id; }),
              sinks.end());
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

LogCapture::LogCapture() : sinkId_(Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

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

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; }));
}

bool LogCapture::HasErrors() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const LogEntry& e) { return e.level == LogLevel::Error; });
}

}  // namespace engine
