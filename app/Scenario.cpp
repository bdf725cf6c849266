#include "Scenario.h"

#include <fstream>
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
  return scenario;
}

std::optional<Scenario> ParseScenario(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot be opened";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseScenarioText(text.str(), file.filename().string(), error);
}

}  // namespace runner
