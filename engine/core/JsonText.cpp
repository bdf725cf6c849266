#include "engine/core/JsonText.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace engine {
namespace {

// A first pass over the text that builds nothing: it stops at the first syntax error or
// the first list or object nested too deep, before the document is built.
class DepthCheck {
 public:
  using json = nlohmann::json;

  explicit DepthCheck(int maxDepth) : maxDepth_(maxDepth) {}
  std::string error;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool start_object(std::size_t) { return Enter(); }
  bool key(json::string_t&) { return true; }
  bool end_object() { return Leave(); }
  bool start_array(std::size_t) { return Enter(); }
  bool end_array() { return Leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = e.what();
    return false;
  }

 private:
  bool Enter() {
    if (++depth_ <= maxDepth_) return true;
    error = fmt::format("lists and objects nest deeper than {}", maxDepth_);
    return false;
  }
  bool Leave() {
    --depth_;
    return true;
  }

  int maxDepth_;
  int depth_ = 0;
};

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth) {
  error.clear();
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    error = fmt::format("a NUL byte at offset {}", nul);
    return std::nullopt;
  }
  try {
    DepthCheck check(maxDepth);
    if (!nlohmann::json::sax_parse(text, &check) || !check.error.empty()) {
      error = check.error.empty() ? "not valid JSON" : check.error;
      return std::nullopt;
    }
    nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
      error = "not valid JSON";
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
