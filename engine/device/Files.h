#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file access, used for the app's persistent data folder.
namespace files {

bool Exists(const std::filesystem::path& path);
// The whole text, or nullopt when the file cannot be read.
std::optional<std::string> ReadAllText(const std::filesystem::path& path);
// Writes to a temporary file beside `path`, flushes it and renames it over `path`, so a
// crash or a full disk leaves either the old content or the new one, never a mix. Each
// write makes its own temporary ("<name>.tmp-<unique>", created exclusively), so two
// writers of one file (two runs on one data folder) never share or truncate each
// other's; a failed write removes its temporary. Returns an empty text on success, else
// the error.
std::string WriteAllTextAtomic(const std::filesystem::path& path, const std::string& text);
// Returns false when the file existed and could not be removed.
bool Delete(const std::filesystem::path& path);

// Where KeepAside put a file: `kept` is empty when it could not, and `error` says why.
struct KeptAside {
  std::filesystem::path kept;
  std::string error;
};
// Renames `path` to the first free name of "<path><suffix>", "<path><suffix>.1",
// "<path><suffix>.2", ... in the same folder: an earlier kept copy is never replaced.
KeptAside KeepAside(const std::filesystem::path& path, std::string_view suffix);

}  // namespace files

// The persistent data folder of the current world (created when missing).
std::filesystem::path PersistentDataPath();

}  // namespace engine
