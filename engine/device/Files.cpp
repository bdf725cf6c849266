#include "engine/device/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/World.h"

namespace engine {
namespace files {

namespace {

// Tries at most this many names before giving up (a name is taken only by another
// writer's temporary or by kept copies, so more means something else is wrong).
constexpr int kMaxNameAttempts = 1000;

// A name no other writer is likely to use: this process, a counter and the clock, so
// neither another thread nor another run (even one whose process id was reused) picks it;
// the exclusive create settles any clash. Nothing here throws (the crash reporter writes
// from its terminate handler).
std::filesystem::path TemporaryNameFor(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  return fmt::format("{}.tmp-{:x}-{:x}-{:x}", path.string(), static_cast<unsigned>(::getpid()), counter++, now);
}

// The write ended in `what`: removes the temporary and returns the message.
std::string Abandon(const std::filesystem::path& temp, const std::string& what, int error) {
  ::unlink(temp.c_str());
  return what + ": " + std::strerror(error);
}

// Renames without replacing an existing `to`: false with errno EEXIST when it is taken.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that kind of rename: a hard link fails on a taken name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> ReadAllText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

std::string WriteAllTextAtomic(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < kMaxNameAttempts && fd < 0; ++attempt) {
    temp = TemporaryNameFor(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return "cannot create " + temp.string() + ": " + std::strerror(errno);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return Abandon(temp, "cannot write " + temp.string(), error);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return Abandon(temp, "cannot flush " + temp.string(), error);
  }
  if (::close(fd) != 0) return Abandon(temp, "cannot flush " + temp.string(), errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return Abandon(temp, "cannot replace " + path.string(), errno);
  return {};
}

bool Delete(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return !ec;
}

KeptAside KeepAside(const std::filesystem::path& path, std::string_view suffix) {
  const std::string base = path.string() + std::string(suffix);
  for (int n = 0; n < kMaxNameAttempts; ++n) {
    const std::filesystem::path candidate = n == 0 ? std::filesystem::path(base) : std::filesystem::path(fmt::format("{}.{}", base, n));
    if (RenameNoReplace(path, candidate)) return {candidate, {}};
    if (errno != EEXIST) return {{}, "cannot rename " + path.string() + " to " + candidate.string() + ": " + std::strerror(errno)};
  }
  return {{}, fmt::format("cannot rename {}: {} kept copies are in the way", path.string(), kMaxNameAttempts)};
}

}  // namespace files

std::filesystem::path PersistentDataPath() {
  const std::filesystem::path dir = World::Current().DataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace engine
