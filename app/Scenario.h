#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// One line of a scenario file: a verb and its arguments ("quoted texts" are one argument).
struct ScenarioStep {
  int line = 0;
  std::string text;  // the line as written, for messages
  std::string verb;
  std::vector<std::string> args;
};

struct Scenario {
  std::string name;
  std::vector<ScenarioStep> steps;
};

// Reads a scenario file; on a syntax error returns nullopt and sets `error` to
// "<file>:<line>: <message>". A file that cannot be read whole (a folder, a read error,
// more than 16 MiB) or that holds no steps is refused the same way, with "<file>: ...".
std::optional<Scenario> ParseScenario(const std::filesystem::path& file, std::string& error);
std::optional<Scenario> ParseScenarioText(const std::string& text, const std::string& name, std::string& error);

// Splits a line into words and quoted texts; false on an unterminated quote.
bool Tokenize(const std::string& line, std::vector<std::string>& out);

}  // namespace runner
