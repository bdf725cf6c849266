#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::services::detail {

// A file in the data folder that records are appended to, one JSON text a line. Each line
// goes to the operating system in one write as soon as it is appended (no buffer in the
// process), so a killed app loses nothing it sent. The file opens at the first record.
class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // False when the line could not be written; the first failure is logged as an error.
  bool Append(const nlohmann::json& record);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace engine::services::detail
