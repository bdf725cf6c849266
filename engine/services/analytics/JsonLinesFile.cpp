/*
 * Appends each record as a line of JSON, opening the file on demand and keeping the descriptor
 * until destruction. After a failed open, the next Append tries again.
 */
#include "engine/services/analytics/JsonLinesFile_internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::services::detail {

JsonLinesFile::~JsonLinesFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool JsonLinesFile::Append(const nlohmann::json& record) {
  auto fail = [this](const char* what) {
    if (!failed_) Log::Error("Cannot " + std::string(what) + " '" + path_.string() + "': " + std::strerror(errno));
    failed_ = true;
    return false;
  };
  if (fd_ < 0) {
    std::error_code ec;
    // The error code only keeps this from throwing; a missing folder shows up as a failed open.
    std::filesystem::create_directories(path_.parent_path(), ec);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return fail("open");
  }
  // Invalid UTF-8 is replaced instead of throwing, and line breaks inside strings are escaped, so
  // a record stays on one line.
  const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::size_t written = 0;
  // A write may take only part of the line or be interrupted by a signal; the loop carries on from
  // `written`.
  while (written < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write to");
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace engine::services::detail
