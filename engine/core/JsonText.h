#pragma once

// Reading JSON documents that come from outside the program (scene files, settings, the
// save file, stored preferences, downloaded documents). The JSON library throws on some
// inputs that are valid JSON text (a number beyond the range of a double, "1e400") and
// several of its operations (dump, copy, compare) recurse once per level of nesting, so
// every outside document goes through ParseJson: it never throws, and what it returns is
// at most kMaxJsonDepth lists and objects deep.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// How deep lists and objects may nest in a document. Far more than any file of the game
// needs (a scene's deepest object tree is a handful of levels, each two deep here), and
// shallow enough that the JSON library's recursion stays a few kilobytes of stack.
inline constexpr int kMaxJsonDepth = 256;

// The document held by `text`, or nullopt with `error` set to why it is not one: not
// valid JSON (with the library's message), a NUL byte (the library would take it for the
// end of the text and ignore what follows), nesting deeper than `maxDepth`, or a number
// beyond the range of a double. Never throws.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth);

// The document in a file, read whole; nullopt with `error` set when the file cannot be
// read or holds no document (as ParseJson). Never throws.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error, int maxDepth = kMaxJsonDepth);

}  // namespace engine
