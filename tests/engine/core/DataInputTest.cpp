// What enters the engine as data: JSON documents, the numbers of fields, the layers file
// and the build list. Bad input is a clear error, never an exception that escapes, a
// wrapped number or a deep recursion.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/ArgumentCodec.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

using namespace std::string_literals;

// Nested(2) gives "[[]]", and Nested(2, "{\"a\":", "}", "1") gives {"a":{"a":1}}. With object
// brackets an inner value is needed, since a key without a value is not JSON.
std::string Nested(int depth, const std::string& open = "[", const std::string& close = "]", const std::string& inner = "") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(ParseJson, RefusesWhatTheLibraryWouldThrowOnOrRecurseThrough) {
  struct Case {
    const char* name;
    // A std::string because one case holds a NUL: the s suffix keeps the bytes after it, which a C
    // string would lose. The eight characters of {"a": 1} fill offsets 0 to 7, so the NUL is at
    // offset 8.
    std::string text;
    const char* error;  // part of the error; nullptr when the text is a document
  };
  // The depth cases sit on both sides of the limit: 256 levels are accepted, 257 refused.
  const Case cases[] = {
      {"a document", R"({"a": [1, 2.5, "x", null, true]})", nullptr},
      {"a number beyond a double", R"({"a": 1e400})", "number overflow"},
      {"a negative number beyond a double", "[-1e400]", "number overflow"},
      {"a whole number beyond 64 bits reads as a double", "18446744073709551616", nullptr},
      {"bytes after a NUL", "{\"a\": 1}\0{\"b\": "s, "a NUL byte at offset 8"},
      {"the deepest nesting", Nested(engine::kMaxJsonDepth), nullptr},
      {"one level too deep", Nested(engine::kMaxJsonDepth + 1), "nest deeper than 256"},
      {"100,000 nested lists", Nested(100000), "nest deeper than 256"},
      {"100,000 nested objects", Nested(100000, "{\"a\":", "}", "1"), "nest deeper than 256"},
      {"not JSON", "{", "syntax error"},
      {"bad UTF-8 in a text", "[\"\xff\"]", "syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto document = engine::ParseJson(c.text, error);
    EXPECT_EQ(document.has_value(), c.error == nullptr) << error;
    // Only a part is compared, so the rest of the message may change freely.
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

// Parses text, lets the codec of T write into out and returns the FieldError's message, or an
// empty string on success. The text must be valid JSON, so that the outcome is the codec's and not
// the parser's. Another type of exception is not caught here and fails the calling test.
template <class T>
std::string ReadField(const std::string& text, T& out) {
  std::string error;
  const auto j = engine::ParseJson(text, error);
  EXPECT_TRUE(j) << error;
  engine::detail::ArgumentReadContext unused;
  try {
    engine::FieldCodec<T>::Read(*j, out, unused);
  } catch (const engine::FieldError& e) {
    return e.what();
  }
  return "";
}

TEST(FieldCodecs, NumbersOutsideTheirFieldAreErrorsNotWrappedOrUndefined) {
  struct Case {
    const char* name;
    std::string (*read)(const std::string&);
    const char* text;
    const char* error;  // "" when the value fits
  };
  // The plus turns the captureless lambda into a function pointer, the type Case::read has. No
  // case expects the starting 7, so a codec that returns without writing is noticed.
  auto readInt = +[](const std::string& t) {
    int v = 7;
    std::string e = ReadField(t, v);
    return e.empty() ? std::to_string(v) : e;
  };
  // std::to_string promotes the byte to int, so 255 prints as digits and not as a character.
  auto readByte = +[](const std::string& t) {
    std::uint8_t v = 7;
    std::string e = ReadField(t, v);
    return e.empty() ? std::to_string(v) : e;
  };
  auto readInt64 = +[](const std::string& t) {
    std::int64_t v = 7;
    std::string e = ReadField(t, v);
    return e.empty() ? std::to_string(v) : e;
  };
  auto readFloat = +[](const std::string& t) {
    float v = 7;
    std::string e = ReadField(t, v);
    return e.empty() ? std::string("ok") : e;
  };
  auto readVec = +[](const std::string& t) {
    glm::vec3 v(7.0f);
    std::string e = ReadField(t, v);
    return e.empty() ? std::string("ok") : e;
  };
  // glm's constructor takes w first, so this is the identity rotation; the JSON form has w last.
  auto readQuat = +[](const std::string& t) {
    glm::quat v(1, 0, 0, 0);
    std::string e = ReadField(t, v);
    return e.empty() ? std::string("ok") : e;
  };
  // The last column is the whole expected result: digits for the integer readers, "ok" for the
  // others, or the full message. Several values would look plausible if they wrapped: 4294967297
  // is 2^32 + 1 and would become 1 in an int, and 256 would become 0 in a byte. 3.0 counts as
  // whole, 3.5 does not. A rotation of length 2 is accepted, one of length 0 is not.
  const Case cases[] = {
      {"int", readInt, "2147483647", "2147483647"},
      {"int", readInt, "-2147483648", "-2147483648"},
      {"int", readInt, "2147483648", "expected a whole number from -2147483648 to 2147483647, got 2147483648"},
      {"int", readInt, "4294967297", "expected a whole number from -2147483648 to 2147483647, got 4294967297"},
      {"int", readInt, "-2147483649", "expected a whole number from -2147483648 to 2147483647, got -2147483649"},
      {"int", readInt, "1e20", "expected a whole number from -2147483648 to 2147483647, got 1e+20"},
      {"int", readInt, "3.0", "3"},
      {"int", readInt, "3.5", "expected a whole number, got a number"},
      {"int", readInt, "18446744073709551616", "expected a whole number from -2147483648 to 2147483647, got 1.8446744073709552e+19"},
      {"byte", readByte, "255", "255"},
      {"byte", readByte, "256", "expected a whole number from 0 to 255, got 256"},
      {"byte", readByte, "-1", "expected a whole number from 0 to 255, got -1"},
      {"64 bits", readInt64, "-9223372036854775808", "-9223372036854775808"},
      {"64 bits", readInt64, "9223372036854775808", "expected a whole number from -9223372036854775808 to 9223372036854775807, got 9223372036854775808"},
      {"64 bits", readInt64, "9.3e18", "expected a whole number from -9223372036854775808 to 9223372036854775807, got 9.3e+18"},
      {"float", readFloat, "3.4e38", "ok"},
      {"float", readFloat, "1e39", "expected a number within the range of a float, got 1e+39"},
      {"float", readFloat, "-1e39", "expected a number within the range of a float, got -1e+39"},
      {"vector", readVec, "[1, 1e39, 2]", "expected a number within the range of a float, got 1e+39"},
      {"rotation", readQuat, "[0, 1e39, 0]", "expected a number within the range of a float, got 1e+39"},
      {"rotation", readQuat, "[0, 0, 0, 0]", "a quaternion [x, y, z, w] needs a finite length above 0, got [0,0,0,0]"},
      {"rotation", readQuat, "[0, 0, 0, 2]", "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.text);
    EXPECT_EQ(c.read(c.text), c.error);
  }
}

TEST(LayersFile, OnlyLayerNumbersZeroToThirtyOneName) {
  testing_support::TempDir assets;
  // "8x" has text after its digits, -1 and 32 lie just outside the range, and 4294967304 is 2^32 +
  // 8, which cut to 32 bits would be 8.
  assets.Write("settings/layers.json", R"({"8": "Interactable", "8x": "Typo", "4294967304": "Wrapped", "-1": "Below", "32": "Above"})");
  // The capture must exist before the world, or errors logged while the world is built would be
  // missed.
  engine::LogCapture log;
  testing_support::TestWorld w(assets.Path());
  EXPECT_EQ(w->GetLayers().LayerToName(8), "Interactable");
  EXPECT_EQ(w->GetLayers().NameToLayer("Typo"), -1);
  EXPECT_EQ(w->GetLayers().NameToLayer("Wrapped"), -1) << "4294967304 is not layer 8";
  // One error for each of the four refused keys; this count is the only check on "Below" and
  // "Above".
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 4u);
}

TEST(DataFiles, ANumberBeyondADoubleOrDeepNestingIsTheFilesError) {
  const std::string deep = Nested(20000);
  struct Case {
    const char* file;
    std::string content;
    const char* error;  // the start of the one error line, after the file's path
  };
  const Case cases[] = {
      {"scenes/build.json", R"({"scenes": [{"name": "A", "file": "a.json", "weight": 1e400}]})", "' is not valid JSON (["},
      {"scenes/build.json", R"({"scenes": )" + deep + "}", "' is not valid JSON (lists and objects nest deeper than 256)"},
      {"settings/layers.json", R"({"8": 1e400})", "' is not a JSON object ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + std::string(" ") + c.content.substr(0, 60));
    testing_support::TempDir assets;
    assets.Write(c.file, c.content);
    engine::LogCapture log;
    testing_support::TestWorld w(assets.Path());
    // In the layers case the list is empty because no build file was written.
    EXPECT_TRUE(w->Scenes().BuildList().empty());
    const std::string path = (assets.Path() / c.file).string();
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines(engine::LogLevel::Error))
      if (line.find(path) != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    // Path and message are searched as one string, so the quote that starts c.error must directly
    // follow the path.
    EXPECT_NE(lines[0].find(path + c.error), std::string::npos) << lines[0];
  }
}

}  // namespace
