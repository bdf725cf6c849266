#include "RunFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

namespace runner {

namespace {

constexpr std::string_view kPrefix = "quillmere-run-";
constexpr const char* kLockFile = "lock";
constexpr const char* kDataFolder = "data";

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

RunFolder::RunFolder(std::filesystem::path parent) {
  std::error_code ec;
  if (parent.empty()) parent = std::filesystem::temp_directory_path(ec);
  if (ec) {
    error_ = "no temporary folder: " + ec.message();
    return;
  }
  RemoveAbandoned(parent);
  std::string name = (parent / (std::string(kPrefix) + "XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) {
    error_ = Why("cannot make a run folder in " + parent.string());
    return;
  }
  run_ = name;
  // Locked before the data folder exists: a folder with a data folder and no lock holder
  // is one whose run has ended (see RemoveAbandoned).
  lockFd_ = ::open((run_ / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX) != 0) {
    error_ = Why("cannot lock the run folder " + run_.string());
    return;
  }
  if (::mkdir((run_ / kDataFolder).c_str(), 0700) != 0) {
    error_ = Why("cannot make a data folder in " + run_.string());
    return;
  }
  data_ = run_ / kDataFolder;
}

RunFolder::~RunFolder() {
  std::error_code ec;
  if (!run_.empty()) std::filesystem::remove_all(run_, ec);
  if (lockFd_ >= 0) ::close(lockFd_);
}

int RunFolder::RemoveAbandoned(const std::filesystem::path& parent) {
  std::error_code ec;
  std::vector<std::filesystem::path> candidates;
  for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(kPrefix)) candidates.push_back(it->path());
  }
  int removed = 0;
  for (const auto& run : candidates) {
    struct stat info {};
    // A real folder of this user, not a link someone else put in the shared folder.
    if (::lstat(run.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
    const int fd = ::open((run / kLockFile).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // A run holds its lock from before its data folder exists until its folder is gone, so
    // getting the lock while the data folder is there means the run has ended.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && std::filesystem::is_directory(run / kDataFolder, ec)) {
      if (std::filesystem::remove_all(run, ec) > 0 && !ec) ++removed;
    }
    ::close(fd);
  }
  return removed;
}

}  // namespace runner
