#include "platform/posix_file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/posix_features.h"

namespace tessaline::posix {

#if TESSALINE_HAVE_UNNAMED_FILES

// AT_EMPTY_PATH needs a capability on some kernels; the file's /proc/self/fd link
// needs /proc. Without /proc, temporary files are named from the start.
bool UnnamedFilesUsable() {
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  return linkable;
}

int OpenUnnamedFile(const char* folder, mode_t mode) {
  return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

int LinkUnnamedFile(int fd, const char* target) {
  static std::atomic<bool> emptyPathRefused{false};
  if (!emptyPathRefused.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", AT_FDCWD, target, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
  }
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, self, AT_FDCWD, target, AT_SYMLINK_FOLLOW) != 0) return errno;
  emptyPathRefused.store(true, std::memory_order_relaxed);
  return 0;
}

#else

bool UnnamedFilesUsable() { return false; }

int OpenUnnamedFile(const char*, mode_t) {
  errno = EOPNOTSUPP;
  return -1;
}

int LinkUnnamedFile(int, const char*) { return ENOSYS; }

#endif

#if TESSALINE_HAVE_RENAME_FLAGS

int RenameNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int ExchangeNames(const char* first, const char* second) {
  return ::renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE) == 0 ? 0 : errno;
}

bool NamesExchangeable() { return true; }

#else

// link and unlink would do it in two steps, but fail on file systems without hard
// links; the caller's rename over an existing result serves all of them.
int RenameNoReplace(const char*, const char*) { return ENOSYS; }

int ExchangeNames(const char*, const char*) { return ENOSYS; }

bool NamesExchangeable() { return false; }

#endif

#if TESSALINE_HAVE_O_PATH

int HoldExisting(const char* path, struct stat& info) {
  info = {};
  const int fd = ::open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && ::fstat(fd, &info) != 0) {
    info = {};
    ::close(fd);
    return -1;
  }
  return fd;
}

#else

// Devices and FIFOs are never opened: opening one can have effects of its own.
int HoldExisting(const char* path, struct stat& info) {
  info = {};
  if (::lstat(path, &info) != 0) {
    info = {};
    return -1;
  }
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return -1;
  const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  // Held only if it is still what was looked at.
  struct stat held {};
  if (::fstat(fd, &held) != 0 || held.st_dev != info.st_dev || held.st_ino != info.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

#endif

#if TESSALINE_HAVE_SYNC_FILE_RANGE

void StartWriteback(int fd, off_t offset, off_t length) {
  ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

bool WritebackStartable() { return true; }

#else

void StartWriteback(int, off_t, off_t) {}

bool WritebackStartable() { return false; }

#endif

#if TESSALINE_HAVE_POSIX_FADVISE

void DropCachedPages(int fd) { ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED); }

#else

void DropCachedPages(int) {}

#endif

}  // namespace tessaline::posix
