#include "conversion/result_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "conversion/temporary_name.h"
#include "conversion/write_behind.h"
#include "platform/path_helpers.h"

namespace tessaline {
namespace {

constexpr std::size_t kPageSize = 4096;
// How much of the result is handed to the disk at a time (see StartWriteback).
constexpr std::size_t kWritebackStep = 2 << 20;

std::string ErrnoText(int error) { return std::strerror(error); }

std::string TemporaryPrefix(const std::string& path) { return tessaline::TemporaryPrefix(path, "/"); }

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// An unnamed file gets its name through linkat. AT_EMPTY_PATH needs a capability on
// some kernels; the file's /proc/self/fd link needs /proc. Without /proc, temporary
// files are named from the start.
bool UnnamedFilesLinkable() {
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  return linkable;
}

// Gives the unnamed file open as fd the name target. Returns 0 or the errno value.
int LinkUnnamed(int fd, const std::string& target) {
  static std::atomic<bool> emptyPathRefused{false};
  if (!emptyPathRefused.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
  }
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, self, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
  emptyPathRefused.store(true, std::memory_order_relaxed);
  return 0;
}

}  // namespace

bool ResultWriter::Open() {
  if (path_.empty() || path_.back() == '/') {
    FailWithErrno(path_.empty() ? ENOENT : EISDIR);
    return false;
  }
  if (kind_ == TemporaryKind::UnnamedWherePossible && UnnamedFilesLinkable()) {
    if (OpenUnnamed()) return true;
    // A file system without unnamed files says so; a kernel that lacks them opens
    // the folder itself, which fails with EISDIR.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      FailWithErrno(errno);
      return false;
    }
  }
  return OpenNamed();
}

// Nothing shows in the folder until Commit, and a crash or a kill leaves nothing.
bool ResultWriter::OpenUnnamed() {
  std::string folder = FolderPart(path_, PathStyle::Posix);
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  fd_ = fd;
  unnamed_ = true;
  return true;
}

bool ResultWriter::OpenNamed() {
  const std::string prefix = TemporaryPrefix(path_);
  // O_EXCL with a fresh name, like mkstemp, but with the mode of any new file
  // (0666 less the umask) instead of mkstemp's 0600.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix + RandomSuffix();
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporaryPath_ = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) {
      FailWithErrno(errno);
      return false;
    }
  }
  FailWithErrno(EEXIST);
  return false;
}

// Line ends already in the temporary file, read back only to place an encoding failure.
long ResultWriter::LinesWritten() {
  long lines = 0;
  std::string block(64 * 1024, '\0');
  for (std::size_t offset = 0; offset < written_;) {
    const ssize_t got = ::pread(fd_, block.data(), std::min(block.size(), written_ - offset), static_cast<off_t>(offset));
    if (got <= 0) break;
    lines += static_cast<long>(std::count(block.data(), block.data() + got, '\n'));
    offset += static_cast<std::size_t>(got);
  }
  return lines;
}

std::string ResultWriter::WriteOut(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return ErrnoText(errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    written_ += static_cast<std::size_t>(written);
  }
  StartWriteback();
  return {};
}

// A big result that replaces another goes to the disk as it grows. Left to the end,
// its writing would be started by the rename (ext4 does that when a rename replaces a
// file, and waits until every pending page is handed to the disk) and fall on the
// conversion's time. A new result is left to the system's own writing, so that a slow
// disk never holds the conversion up.
void ResultWriter::StartWriteback() {
  if (writeback_ == Writeback::Never) return;
  // Whole pages only: the last one is still being filled.
  const std::size_t end = written_ & ~(kPageSize - 1);
  if (end < writebackStarted_ + kWritebackStep) return;
  if (writeback_ == Writeback::Undecided) {
    writeback_ = DropOldResultCache() ? Writeback::Early : Writeback::Never;
    if (writeback_ == Writeback::Never) return;
  }
  ::sync_file_range(fd_, static_cast<off_t>(writebackStarted_), static_cast<off_t>(end - writebackStarted_),
                    SYNC_FILE_RANGE_WRITE);
  writebackStarted_ = end;
}

// The cached pages of the result being replaced are dropped while the new one is made;
// the file itself stays as it is until the rename. Otherwise the rename frees them, and
// for a big result that takes a while. A result made from itself is still being read.
// True when there is a result to replace.
bool ResultWriter::DropOldResultCache() {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool replacing = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (replacing && !IsInput(IdentityOf(info))) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
  return replacing;
}

bool ResultWriter::IsInput(const FileIdentity& identity) const { return input_ && identity == *input_; }

bool ResultWriter::ResultIsInput() const {
  struct stat info {};
  return ::stat(path_.c_str(), &info) == 0 && IsInput(IdentityOf(info));
}

bool ResultWriter::Commit() {
  if (failed_ || committed_ || fd_ < 0) {
    if (!failed_ && !committed_) Fail("the result file is not open");
    return false;
  }
  if (!FinishWrites()) return false;
  return unnamed_ ? CommitUnnamed() : CommitNamed();
}

// A new result is linked in under its name. An existing one is only ever replaced
// whole: the file gets a temporary name and is renamed over it.
bool ResultWriter::CommitUnnamed() {
  const int error = LinkUnnamed(fd_, path_);
  if (error == 0) {
    const int fd = fd_;
    fd_ = -1;
    unnamed_ = false;
    // Some file systems report a failed write only when the file is closed; there
    // was no result before, so none is left.
    if (::close(fd) != 0) {
      const int closeError = errno;
      ::unlink(path_.c_str());
      FailWithErrno(closeError);
      return false;
    }
    committed_ = true;
    return true;
  }
  if (error != EEXIST) {
    FailWithErrno(error);
    return false;
  }
  const std::string prefix = TemporaryPrefix(path_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix + RandomSuffix();
    const int linkError = LinkUnnamed(fd_, candidate);
    if (linkError == 0) {
      temporaryPath_ = std::move(candidate);
      unnamed_ = false;
      return ReplaceResult();
    }
    if (linkError != EEXIST) {
      FailWithErrno(linkError);
      return false;
    }
  }
  FailWithErrno(EEXIST);
  return false;
}

bool ResultWriter::CommitNamed() {
  const int fd = fd_;
  fd_ = -1;
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0) {
    FailWithErrno(errno);
    return false;
  }
  // Whether the result replaces anything is looked at only when one exists.
  if (::renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0) {
    committed_ = true;
    temporaryPath_.clear();
    return true;
  }
  // EINVAL: a file system that can't rename that way.
  if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
    FailWithErrno(errno);
    return false;
  }
  return ReplaceResult();
}

// Renames the named temporary file over the existing result. When that result is the
// input itself, the new content reaches the disk before the old one loses its name.
bool ResultWriter::ReplaceResult() {
  if (ResultIsInput()) {
    const int fd = fd_ >= 0 ? fd_ : ::open(temporaryPath_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int syncError = errno;
    if (fd >= 0 && fd != fd_) ::close(fd);
    if (!synced) {
      FailWithErrno(syncError);
      return false;
    }
  }
  if (fd_ >= 0) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      FailWithErrno(errno);
      return false;
    }
  }
  if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    FailWithErrno(errno);
    return false;
  }
  committed_ = true;
  temporaryPath_.clear();
  return true;
}

void ResultWriter::Abandon() {
  writeBehind_.reset();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  unnamed_ = false;
  if (!temporaryPath_.empty()) {
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
  buffer_.clear();
  buffer_.shrink_to_fit();
}

void ResultWriter::FailWithErrno(int error) { Fail(ErrnoText(error)); }


}  // namespace tessaline
