#include "Scenario.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace runner {

bool Tokenize(const std::string& line, std::vector<std::string>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string token;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          token += line[i + 1];
          i += 2;
          continue;
        }
        if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        token += line[i++];
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') token += line[i++];
    }
    out.push_back(std::move(token));
  }
  return true;
}

std::optional<Scenario> ParseScenarioText(const std::string& text, const std::string& name, std::string& error) {
  Scenario scenario;
  scenario.name = name;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> tokens;
    if (!Tokenize(line, tokens)) {
      error = name + ":" + std::to_string(number) + ": unterminated quote";
      return std::nullopt;
    }
    if (tokens.empty()) continue;
    ScenarioStep step;
    step.line = number;
    step.text = line;
    step.verb = tokens.front();
    step.args.assign(tokens.begin() + 1, tokens.end());
    scenario.steps.push_back(std::move(step));
  }
  if (scenario.steps.empty()) {
    // Nothing to play: an empty or truncated file must not report a passed scenario.
    error = name + ": holds no steps";
    return std::nullopt;
  }
  return scenario;
}

namespace {

// A scenario file is a page of text; anything near this size is not one (or is a device
// such as /dev/zero that never ends).
constexpr std::size_t kMaxScenarioBytes = std::size_t{16} << 20;

// The whole file, or nullopt with `error` set: a folder, a device that fails to read or a
// read error half-way are refused, never taken for an empty scenario.
std::optional<std::string> ReadScenarioFile(const std::filesystem::path& file, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = file.string() + ": cannot be opened";
    return std::nullopt;
  }
  std::string text;
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > kMaxScenarioBytes) {
      error = file.string() + ": cannot be read (" + (n < 0 ? std::strerror(errno) : "larger than 16 MiB") + ")";
      ::close(fd);
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace

std::optional<Scenario> ParseScenario(const std::filesystem::path& file, std::string& error) {
  const auto text = ReadScenarioFile(file, error);
  if (!text) return std::nullopt;
  return ParseScenarioText(*text, file.filename().string(), error);
}

}  // namespace runner
