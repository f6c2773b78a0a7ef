/*
 * Puts folder creation in front of the engine's durable append and atomic replace, and reads whole
 * files with plain system calls. Failures come back as a text in `error` that names the path.
 */
#include "services/DataFiles.h"

#include "engine/core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace datafiles {
namespace {
std::string Why(const std::filesystem::path& file) {
  // Saved first, because building the strings below could change errno; for the same reason Read
  // calls Why before it closes the file.
  const int e = errno;
  if (e == ELOOP) return file.string() + ": is a symlink; not following it";
  return file.string() + ": " + std::strerror(e);
}

bool MakeParent(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // A bare file name has no parent to create and counts as success.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) error = file.parent_path().string() + ": " + ec.message();
  return !ec;
}
}  // namespace

bool AppendLine(const std::filesystem::path& file, std::string_view line, std::string& error) {
  return MakeParent(file, error) && engine::AppendLineDurably(file, line, error);
}

bool Replace(const std::filesystem::path& file, std::string_view content, std::string& error) {
  return MakeParent(file, error) && engine::WriteFileAtomically(file, content, error);
}

std::optional<std::string> Read(const std::filesystem::path& file, std::string& error) {
  error.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = Why(file);
    return std::nullopt;
  }
  std::string out;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Why(file);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // An empty file gives an empty string, which callers can tell from no value.
  return out;
}
}  // namespace datafiles
