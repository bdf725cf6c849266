/*
 * Turns configuration text into typed values and a JSON document into a flat map of texts. The two
 * read functions report a failure as nullopt; the ConfigValue methods call them on the stored text
 * and add an error log. ParseConfigDocument runs the JSON library's event parser over
 * DocumentReader, whose callbacks fill the map and return false to stop the parse at the first
 * thing a flat document may not hold.
 */
#include "engine/services/remote_config/ConfigValue.h"

#include <locale.h>
#include <stdlib.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine::services {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds just `a`, so `b` must already be in lower case, as the word tables of ReadConfigBoolean
// are.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != b[i]) return false;
  return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Beyond the double range std::from_chars gives no value; the C library in the "C" locale
// tells an overflow (an infinity) from an underflow (zero or a subnormal).
double ReadOutOfRange(std::string_view text) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // strtod_l reads up to a NUL, which a string_view need not have behind it.
  const std::string copy(text);
  return strtod_l(copy.c_str(), nullptr, c);
}

// A JSON reader that keeps the flat object of a configuration document, with the numbers'
// own texts.
class DocumentReader {
 public:
  using json = nlohmann::json;

  ConfigValues values;
  std::string error;

  bool null() { return Fail("null value"); }
  bool boolean(bool v) { return Value(v ? "true" : "false"); }
  bool number_integer(json::number_integer_t v) { return Value(std::to_string(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Value(std::to_string(v)); }
  // Keeps the token as the document has it: 1.50 stays "1.50". Whole numbers are printed again
  // from their parsed value above.
  bool number_float(json::number_float_t, const json::string_t& text) { return Value(text); }
  bool string(json::string_t& v) { return Value(std::move(v)); }
  bool binary(json::binary_t&) { return Fail("binary value"); }
  bool start_object(std::size_t) {
    // Just the outermost object finds depth 0; one inside it finds 1 and fails under the key read
    // last.
    if (depth_++ == 0) return true;
    return Fail("nested object at key '" + key_ + "'");
  }
  bool key(json::string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) { return Fail(depth_ == 0 ? "an array, not an object" : "array at key '" + key_ + "'"); }
  bool end_array() { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) { return Fail(e.what()); }

 private:
  bool Value(std::string text) {
    if (depth_ == 0) return Fail("a single value, not an object");
    // Assignment, not insertion, lets the last value of a repeated key win.
    values[key_] = std::move(text);
    return true;
  }
  // Keeps the first reason; the false result makes the parser stop.
  bool Fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  int depth_ = 0;
  std::string key_;
};

}  // namespace

std::optional<bool> ReadConfigBoolean(std::string_view text) {
  static constexpr std::array<std::string_view, 6> kTrue{"1", "true", "t", "yes", "y", "on"};
  static constexpr std::array<std::string_view, 6> kFalse{"0", "false", "f", "no", "n", "off"};
  // Empty text is a valid false, while " true" is nullopt because nothing is trimmed here.
  if (text.empty()) return false;
  for (std::string_view t : kTrue)
    if (EqualsIgnoringCase(text, t)) return true;
  for (std::string_view f : kFalse)
    if (EqualsIgnoringCase(text, f)) return false;
  return std::nullopt;
}

std::optional<double> ReadConfigNumber(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars takes no leading plus, so one is removed above; without this check "+-5" would
    // then read as -5.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // Requires the whole text to be used up: "12px" stops at "p" and fails. An out-of-range number
  // such as "1e999" is consumed in full and goes on to the next line, which gives infinity.
  if (stop != end || ec == std::errc::invalid_argument) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return ReadOutOfRange(text);
  return value;
}

std::optional<bool> ConfigValue::BooleanValue() const {
  auto v = ReadConfigBoolean(text_);
  if (!v) Log::Error(fmt::format("Remote config value of '{}' is not a boolean: \"{}\"", key_, text_));
  return v;
}

std::optional<double> ConfigValue::DoubleValue() const {
  auto v = ReadConfigNumber(text_);
  if (!v) Log::Error(fmt::format("Remote config value of '{}' is not a number: \"{}\"", key_, text_));
  return v;
}

std::optional<ConfigValues> ParseConfigDocument(std::string_view text, std::string& error) {
  // The JSON reader takes a NUL for the end of the text: what follows it would be ignored.
  if (text.find('\0') != std::string_view::npos) {
    error = "a NUL byte in the document";
    return std::nullopt;
  }
  DocumentReader reader;
  bool ok = false;
  try {
    // The last argument makes the parse strict, so text after the closing brace is an error.
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json, true);
  } catch (const nlohmann::json::exception& e) {
    reader.error = e.what();
  } catch (const std::bad_alloc&) {
    reader.error = "out of memory";
  }
  if (!ok || !reader.error.empty()) {
    error = reader.error.empty() ? "not a JSON object" : reader.error;
    return std::nullopt;
  }
  // A member of a local is not moved implicitly; without std::move the map would be copied.
  return std::move(reader.values);
}

}  // namespace engine::services
