/*
 * Checks upper-casing of UTF-8 text, including a character that grows and malformed bytes that
 * become U+FFFD, written EF BF BD.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/common/TextCase.h"

namespace {

TEST(TextCase, UpperCasesWholeCharactersAndRepairsBadBytes) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // The split literals keep "b" and "B" out of the preceding hex escape, which would otherwise
  // absorb them as digits.
  const Case cases[] = {
      {"ascii", "Hide behind the piano!", "HIDE BEHIND THE PIANO!"},
      {"empty", "", ""},
      {"accents", "café ñandú", "CAFÉ ÑANDÚ"},
      {"sharp s grows", "straße", "STRASSE"},
      {"already upper", "BOY GOT CAUGHT BY MOM!", "BOY GOT CAUGHT BY MOM!"},
      {"a stray continuation byte", "a\x80" "b", "A\xEF\xBF\xBD" "B"},
      {"a cut character at the end", "ok\xC3", "OK\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUpperCurrentLocale(c.in), c.out);
  }
}

}  // namespace
