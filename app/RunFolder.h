#pragma once

#include <filesystem>
#include <string>

namespace runner {

// A fresh data folder for one scenario run, removed with everything in it when the object
// goes. It is "data" inside "quillmere-run-XXXXXX" in the system's temporary folder (made
// by mkdtemp, so never a folder that was there before), and the run holds a lock on a file
// beside it for its whole life. A run that is killed cannot remove its folder, but its
// lock ends with its process: every new run first removes the folders whose lock nobody
// holds.
class RunFolder {
 public:
  // Makes the folder under `parent` (the system's temporary folder when empty). On
  // failure Path() is empty and Error() says why; nothing throws.
  explicit RunFolder(std::filesystem::path parent = {});
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  // The empty data folder for the run, or an empty path when it could not be made.
  const std::filesystem::path& Path() const { return data_; }
  const std::string& Error() const { return error_; }

  // Removes every run folder under `parent` whose run is gone; returns how many. A folder
  // whose run is alive (it holds the lock), or that is not one of this user's run folders,
  // is left alone.
  static int RemoveAbandoned(const std::filesystem::path& parent);

 private:
  std::filesystem::path run_;
  std::filesystem::path data_;
  std::string error_;
  int lockFd_ = -1;
};

}  // namespace runner
