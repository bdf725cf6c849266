#pragma once

// What the fuzz targets share: a check that aborts (libFuzzer reports it as a finding) and
// a fresh folder for each input of a target that touches files (loading may rename a bad
// file aside, so no input may see another's leftovers).

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzzing {

inline void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// A new, empty folder under the system's temporary folder, removed with everything in it
// when the object goes.
class FreshFolder {
 public:
  FreshFolder() {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::temp_directory_path(ec);
    if (ec) parent = "/tmp";
    std::string name = (parent / "quillmere-fuzz-XXXXXX").string();
    Require(::mkdtemp(name.data()) != nullptr, "a fresh folder for the input");
    path_ = name;
  }
  ~FreshFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes `bytes` to a file of the folder (creating sub-folders) and returns its path.
  std::filesystem::path Write(const std::string& relative, std::string_view bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out), "the input written to its file");
    return file;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fuzzing
