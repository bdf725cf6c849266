#pragma once

#include <string>
#include <string_view>

// Upper-cases UTF-8 text with the rules of the current locale (ICU's default locale), as
// the game shows objectives, catch reasons and marked labels. Invalid UTF-8 is replaced,
// never passed on half-converted.
std::string ToUpperCurrentLocale(std::string_view text);
