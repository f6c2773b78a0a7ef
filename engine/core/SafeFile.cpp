/*
 * Writes files through POSIX calls so that data reaches the disk before success is reported. One
 * path replaces a whole file by way of a temporary and a rename, the other appends a line; both
 * share the write loop and build error text from errno.
 */
#include "engine/core/SafeFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may accept only part of the data, so the loop drops what was taken and carries on; a
    // signal interruption is retried.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void SyncFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the rename has already happened, so a failure here is not reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

fs::path FolderOf(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

std::string Because(const fs::path& path, const char* what) {
  return path.string() + ": " + what + " (" + std::strerror(errno) + ")";
}

}  // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string& error) {
  const fs::path dir = FolderOf(path);
  // Kept in the target's folder because rename cannot cross file systems. mkostemp replaces the
  // X's in place, so tmpl then holds the real name.
  std::string tmpl = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);  // O_EXCL: never an existing file or link
  if (fd < 0) {
    error = Because(path, "cannot create a temporary file beside it");
    return false;
  }
  // mkostemp creates the file with mode 0600, hence the fchmod. Syncing before the rename keeps
  // the target name from pointing at data not yet on disk.
  const bool written = WriteAll(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  // close may change errno, which Because reads later.
  const int savedErrno = errno;
  ::close(fd);
  if (!written) {
    errno = savedErrno;
    error = Because(path, "cannot write");
    ::unlink(tmpl.c_str());
    return false;
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    error = Because(path, "cannot replace");
    ::unlink(tmpl.c_str());
    return false;
  }
  SyncFolder(dir);
  return true;
}

bool AppendLineDurably(const fs::path& path, std::string_view line, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    // O_NOFOLLOW makes open fail with ELOOP when the last path component is a symlink.
    error = Because(path, errno == ELOOP ? "is a symbolic link; not writing through it" : "cannot open");
    return false;
  }
  std::string whole(line);
  whole += '\n';
  const bool ok = WriteAll(fd, whole) && ::fsync(fd) == 0;
  if (!ok) error = Because(path, "cannot append");
  ::close(fd);
  return ok;
}

}  // namespace engine
