#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::services {

// Where a configuration value came from.
enum class ValueSource {
  Static,   // the key is neither in the active configuration nor in the defaults: empty text
  Default,  // from the registered defaults
  Remote,   // from the activated configuration
};

// The typed reads of a configuration value's text. Each returns nullopt when the text does
// not read as that type; none falls back to a default.
//   boolean: true for "1", "true", "t", "yes", "y", "on"; false for "0", "false", "f",
//            "no", "n", "off" and the empty text; letter case is ignored; no spaces.
//   number:  a decimal floating-point number with "." as the decimal point whatever the
//            locale, optionally signed, with an exponent, or "inf", "infinity", "nan" (case
//            ignored); spaces around it are allowed; beyond the double range it reads as an
//            infinity (or zero). Empty and other texts fail.
std::optional<bool> ReadConfigBoolean(std::string_view text);
std::optional<double> ReadConfigNumber(std::string_view text);

// One value of the remote configuration, readable as text, boolean or number. A failed
// typed read is nullopt and also logged as an error by the service (naming the key).
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string key, std::string text, ValueSource source)
      : key_(std::move(key)), text_(std::move(text)), source_(source) {}

  const std::string& Key() const { return key_; }
  ValueSource Source() const { return source_; }
  // The value's bytes as UTF-8 text (empty for a static value).
  const std::string& StringValue() const { return text_; }
  std::optional<bool> BooleanValue() const;
  std::optional<double> DoubleValue() const;

 private:
  std::string key_;
  std::string text_;
  ValueSource source_ = ValueSource::Static;
};

// The texts of a configuration document by key.
using ConfigValues = std::map<std::string, std::string, std::less<>>;

// Reads a configuration document: a JSON object whose values are texts, numbers or
// booleans (nothing nested, no null). Texts are kept as they are, numbers as written in
// the document, booleans as "true" and "false"; of a key given twice the last value
// counts. Returns nullopt and sets `error` for anything else (bad JSON, bad UTF-8, another
// top-level value, a nested or null value).
std::optional<ConfigValues> ParseConfigDocument(std::string_view text, std::string& error);

}  // namespace engine::services
