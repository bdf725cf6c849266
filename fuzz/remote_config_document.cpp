// Fuzzes the reading of a remote configuration document and the typed reads of its values
// (and of the raw input), checking what must hold for any input.

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/services/remote_config/ConfigValue.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// A number read agrees with the C library reading the same text in the "C" locale.
void CheckNumber(std::string_view text) {
  const auto value = engine::services::ReadConfigNumber(text);
  if (!value) return;
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string copy(text);
  char* end = nullptr;
  const double reference = strtod_l(copy.c_str(), &end, c);
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r' || *end == '\f' || *end == '\v') ++end;
  Require(*end == '\0', "an accepted number is a whole C-locale number");
  Require(std::isnan(*value) ? std::isnan(reference) : *value == reference, "a number reads as the C library reads it");
}

void CheckValue(std::string_view text) {
  const auto b = engine::services::ReadConfigBoolean(text);
  if (b) Require(text.size() <= 5, "boolean texts are at most five letters");
  CheckNumber(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto values = engine::services::ParseConfigDocument(text, error);
  Require(values.has_value() == error.empty(), "a document is either read or has an error");
  if (values)
    for (const auto& [key, value] : *values) CheckValue(value);
  CheckValue(text);
  return 0;
}
