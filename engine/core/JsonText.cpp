#include "engine/core/JsonText.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace engine {

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth) {
  error.clear();
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    error = fmt::format("a NUL byte at offset {}", nul);
    return std::nullopt;
  }
  try {
    // The library calls back at the start of every value with the number of lists and
    // objects around it; a value nested too deep is dropped (and so is all inside it, read
    // on without recursion) and the document refused.
    bool tooDeep = false;
    auto depthCheck = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
      if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
          depth >= maxDepth) {
        tooDeep = true;
        return false;
      }
      return true;
    };
    nlohmann::json document = nlohmann::json::parse(text, depthCheck);
    if (tooDeep) {
      error = fmt::format("lists and objects nest deeper than {}", maxDepth);
      return std::nullopt;
    }
    return document;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  return std::nullopt;
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error, int maxDepth) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return ParseJson(text.str(), error, maxDepth);
}

}  // namespace engine
