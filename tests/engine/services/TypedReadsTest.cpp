/*
 * Checks how configuration text becomes booleans, numbers and whole documents. The free readers
 * are driven from tables in which an empty optional means the text was rejected. ConfigValue is
 * then tested on top of them, where a rejected text must also leave an error in the log. The
 * document parser comes last, with tables for what it accepts and for the text it keeps of each
 * value. The number test changes the process-wide locale, so it has to put the old one back before
 * other tests run.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <optional>

#include "engine/core/Log.h"
#include "engine/services/remote_config/ConfigValue.h"

namespace {

using engine::services::ConfigValue;
using engine::services::ReadConfigBoolean;
using engine::services::ReadConfigNumber;
using engine::services::ValueSource;

TEST(TypedReads, Booleans) {
  // Letter case is ignored but spaces are not: "oN" is true, while " true" is rejected. Empty text
  // reads as false rather than as a failed read, and "2" and "-1" show that a number is not taken
  // as true merely for being nonzero.
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {"1", true},      {"true", true},     {"t", true},     {"yes", true},    {"y", true},       {"on", true},
      {"TRUE", true},   {"Yes", true},      {"oN", true},    {"0", false},     {"false", false},  {"f", false},
      {"no", false},    {"n", false},       {"off", false},  {"FALSE", false}, {"No", false},     {"", false},
      {"2", std::nullopt}, {"maybe", std::nullopt}, {" true", std::nullopt}, {"true ", std::nullopt},
      {"truee", std::nullopt}, {"enabled", std::nullopt}, {"-1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadConfigBoolean(text), expected) << '"' << text << '"';
}

TEST(TypedReads, NumbersUseTheDecimalPointWhateverTheLocale) {
  const double inf = std::numeric_limits<double>::infinity();
  // Unlike the booleans, numbers may have spaces around them, yet empty or blank text is rejected.
  // Out-of-range text still succeeds: "1e400" gives infinity and "1e-400" gives 0. "1,5" must fail
  // in both locales; a parser that follows the locale would read it as 1.5 in the second pass.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"1", 1.0},       {"1.9", 1.9},   {"-0.5", -0.5},      {"+2", 2.0},       {" 3.25 ", 3.25},
      {"1e3", 1000.0},  {".5", 0.5},    {"Infinity", inf},   {"-inf", -inf},    {"1e400", inf},
      {"-1e400", -inf}, {"1e-400", 0.0}, {"", std::nullopt}, {" ", std::nullopt}, {"abc", std::nullopt},
      {"1,5", std::nullopt}, {"1.5.2", std::nullopt}, {"0x10", std::nullopt}, {"+-1", std::nullopt}, {"1 2", std::nullopt},
  };
  auto check = [&] {
    for (const auto& [text, expected] : cases) EXPECT_EQ(ReadConfigNumber(text), expected) << '"' << text << '"';
    // NaN compares unequal to itself, so it cannot be a row of the table above.
    const auto nan = ReadConfigNumber("NaN");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
  };
  check();
  // The same in a locale that writes a decimal comma (the C library's too).
  struct GlobalLocale {
    // Setting the global locale returns the one it replaces, which is kept for the destructor. An
    // unknown locale name throws before the global locale is touched, so there is then nothing to
    // restore.
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    ~GlobalLocale() { std::locale::global(previous); }
  };
  // The optional lets the construction sit inside the try block while the locale stays in force
  // until the test ends.
  std::optional<GlobalLocale> german;
  try {
    german.emplace();
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (package locales-all); the comma-locale rows are skipped";
  }
  // Without this the second pass could run under a decimal point again and prove nothing.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  check();
}

TEST(TypedReads, AFailedReadOfAValueIsVisibleAndLogged) {
  engine::LogCapture log;
  // "maybe" is neither a boolean nor a number, so each of the two typed reads logs one error
  // naming the key, while the text read logs none.
  const ConfigValue value("isAdsOn", "maybe", ValueSource::Remote);
  EXPECT_EQ(value.BooleanValue(), std::nullopt);
  EXPECT_EQ(value.DoubleValue(), std::nullopt);
  EXPECT_EQ(value.StringValue(), "maybe");
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 2u);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).front().find("isAdsOn") != std::string::npos);
  // A default value has empty text, so it follows the empty rows of the tables: false as a
  // boolean, no value as a number.
  const ConfigValue missing;
  EXPECT_EQ(missing.Source(), ValueSource::Static);
  EXPECT_EQ(missing.BooleanValue(), false);
  EXPECT_EQ(missing.StringValue(), "");
  EXPECT_EQ(missing.DoubleValue(), std::nullopt);
}

TEST(ConfigDocument, AcceptsOnlyAnObjectOfTextNumberAndBooleanValues) {
  struct Case {
    // A std::string, not a C string, because the last row holds a zero byte in the middle. Its
    // length is given as 17: 8 characters, the zero byte and 8 more. A parser that stopped at the
    // zero byte would accept the row.
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {R"({})", true},
      {R"({"a": "x", "b": 1.50, "c": true, "d": -3, "e": "ü"})", true},
      {"", false},
      {"{", false},
      {R"({"a": "x"} trailing)", false},
      {R"(["a"])", false},
      {R"("a")", false},
      {"42", false},
      {R"({"a": null})", false},
      {R"({"a": {"b": 1}})", false},
      {R"({"a": [1]})", false},
      {"{\"a\": \"\xff\"}", false},
      {R"({"a": 1e400})", false},
      {std::string("{\"a\": 1}\0{\"b\": 2}", 17), false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto values = engine::services::ParseConfigDocument(c.text, error);
    EXPECT_EQ(values.has_value(), c.valid) << c.text;
    // The error text must be empty exactly when the document is accepted, so a caller may rely on
    // either sign.
    EXPECT_EQ(error.empty(), c.valid) << c.text << ": " << error;
  }
  std::string error;
  // Values come back as text, so 1.50 keeps its trailing zero instead of becoming 1.5.
  const auto values = engine::services::ParseConfigDocument(R"({"a": "x", "b": 1.50, "c": true, "d": -3, "a": "y"})", error);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->at("a"), "y") << "of a key given twice the last counts";
  EXPECT_EQ(values->at("b"), "1.50") << "numbers keep their own text";
  EXPECT_EQ(values->at("c"), "true");
  EXPECT_EQ(values->at("d"), "-3");
}

}  // namespace
