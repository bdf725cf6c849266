/*
 * Converts the text to ICU's own string type, upper-cases it there as a whole and converts it
 * back.
 */
#include "game/common/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

std::string ToUpperCurrentLocale(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toUpper(icu::Locale::getDefault());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}
