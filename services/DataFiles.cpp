#include "services/DataFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace datafiles {
namespace {
std::string Why(const std::filesystem::path& file) {
  const int e = errno;
  if (e == ELOOP) return file.string() + ": is a symlink; not following it";
  return file.string() + ": " + std::strerror(e);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool MakeParent(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) error = file.parent_path().string() + ": " + ec.message();
  return !ec;
}
}  // namespace

bool AppendLine(const std::filesystem::path& file, std::string_view line, std::string& error) {
  if (!MakeParent(file, error)) return false;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Why(file);
    return false;
  }
  std::string whole(line);
  whole.push_back('\n');
  const bool ok = WriteAll(fd, whole);
  if (!ok) error = Why(file);
  ::close(fd);
  return ok;
}

bool Replace(const std::filesystem::path& file, std::string_view content, std::string& error) {
  if (!MakeParent(file, error)) return false;
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    error = file.string() + ": is a symlink; not following it";
    return false;
  }
  std::random_device rd;
  const std::filesystem::path temp = file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rd());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Why(temp);
    return false;
  }
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  if (!ok) error = Why(temp);
  ::close(fd);
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    error = Why(file);
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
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
  return out;
}
}  // namespace datafiles
