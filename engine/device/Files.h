#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Whole-file access, used for the app's persistent data folder.
namespace files {

bool Exists(const std::filesystem::path& path);
// The whole text, or nullopt when the file cannot be read.
std::optional<std::string> ReadAllText(const std::filesystem::path& path);
// Writes to a temporary file beside `path`, flushes it and renames it over `path`, so a
// crash or a full disk leaves either the old content or the new one, never a mix.
// Returns an empty text on success, else the error.
std::string WriteAllTextAtomic(const std::filesystem::path& path, const std::string& text);
// Returns false when the file existed and could not be removed.
bool Delete(const std::filesystem::path& path);

}  // namespace files

// The persistent data folder of the current world (created when missing).
std::filesystem::path PersistentDataPath();

}  // namespace engine
