#include "conversion/result_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "conversion/old_result_queue.h"
#include "conversion/temporary_name.h"
#include "conversion/write_behind.h"
#include "platform/path_helpers.h"
#include "platform/posix_file_calls.h"

namespace tessaline {
namespace {

constexpr std::size_t kPageSize = 4096;
// How much of the result is handed to the disk at a time (see StartWriteback).
constexpr std::size_t kWritebackStep = 2 << 20;

std::string ErrnoText(int error) { return std::strerror(error); }

std::string TemporaryPrefix(const std::string& path) { return tessaline::TemporaryPrefix(path, "/"); }

// What an attempt at a fresh temporary name came to, from its errno value (0: made).
NameAttempt NameTried(int error) {
  return error == 0 ? NameAttempt::Made : error == EEXIST ? NameAttempt::Taken : NameAttempt::Failed;
}

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

bool ResultWriter::Open() {
  if (path_.empty() || path_.back() == '/') {
    FailWithErrno(path_.empty() ? ENOENT : EISDIR);
    return false;
  }
  if (kind_ == TemporaryKind::UnnamedWherePossible && posix::UnnamedFilesUsable()) {
    if (OpenUnnamed()) return true;
    // A file system (or a build) without unnamed files says so; a kernel that lacks
    // them opens the folder itself, which fails with EISDIR.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      FailWithErrno(errno);
      return false;
    }
  }
  return OpenNamed();
}

// Nothing shows in the folder until Commit, and a crash or a kill leaves nothing.
bool ResultWriter::OpenUnnamed() {
  const std::string folder = FolderPart(path_, PathStyle::Posix);
  const int fd = posix::OpenUnnamedFile(folder.empty() ? "." : folder.c_str(), 0666);
  if (fd < 0) return false;
  fd_ = fd;
  unnamed_ = true;
  return true;
}

bool ResultWriter::OpenNamed() {
  // O_EXCL with a fresh name, like mkstemp, but with the mode of any new file
  // (0666 less the umask) instead of mkstemp's 0600.
  int error = EEXIST;
  std::optional<std::string> name = MakeWithFreshName(TemporaryPrefix(path_), [&](const std::string& candidate) {
    fd_ = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    error = fd_ >= 0 ? 0 : errno;
    return NameTried(error);
  });
  if (!name) {
    FailWithErrno(error);
    return false;
  }
  temporaryPath_ = std::move(*name);
  return true;
}

long ResultWriter::ReadBack(std::size_t offset, char* data, std::size_t size) {
  return static_cast<long>(::pread(fd_, data, size, static_cast<off_t>(offset)));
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
// disk never holds the conversion up. Where writing can't be started early, all of it
// is left to the system (the old result's cache is still dropped).
void ResultWriter::StartWriteback() {
  if (writeback_ == Writeback::Never) return;
  // Whole pages only: the last one is still being filled.
  const std::size_t end = written_ & ~(kPageSize - 1);
  if (end < writebackStarted_ + kWritebackStep) return;
  if (writeback_ == Writeback::Undecided) {
    writeback_ = DropOldResultCache() && posix::WritebackStartable() ? Writeback::Early : Writeback::Never;
    if (writeback_ == Writeback::Never) return;
  }
  posix::StartWriteback(fd_, static_cast<off_t>(writebackStarted_), static_cast<off_t>(end - writebackStarted_));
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
  if (replacing && !IsInput(IdentityOf(info))) posix::DropCachedPages(fd);
  ::close(fd);
  return replacing;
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
  const int error = posix::LinkUnnamedFile(fd_, path_.c_str());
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
  int linkError = EEXIST;
  std::optional<std::string> name = MakeWithFreshName(TemporaryPrefix(path_), [&](const std::string& candidate) {
    linkError = posix::LinkUnnamedFile(fd_, candidate.c_str());
    return NameTried(linkError);
  });
  if (!name) {
    FailWithErrno(linkError);
    return false;
  }
  temporaryPath_ = std::move(*name);
  unnamed_ = false;
  return ReplaceResult();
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
  const int error = posix::RenameNoReplace(temporaryPath_.c_str(), path_.c_str());
  if (error == 0) {
    committed_ = true;
    temporaryPath_.clear();
    return true;
  }
  // EINVAL: a file system that can't rename that way; ENOSYS: a system.
  if (error != EEXIST && error != EINVAL && error != ENOSYS) {
    FailWithErrno(error);
    return false;
  }
  return ReplaceResult();
}

// Gives the named temporary file the result's name in place of the existing result.
// When that result is the input itself, the new content reaches the disk before the
// old one loses its name.
//
// The old result is held open (see posix::HoldExisting; not followed: a link in the
// result's place is what gets replaced) until it has lost its name, so that its blocks
// are freed only when that handle closes: on the queue's thread when there is one.
// Where names can be exchanged, the two files' names are exchanged and the temporary
// name, now the old result's, removed at once: a kill in between leaves one
// recognisable temporary file, as a kill before the rename does. The exchange also
// spares the new result the writing out that ext4 starts when a rename replaces a
// file. Elsewhere the temporary file is renamed over the old result.
bool ResultWriter::ReplaceResult() {
  struct stat info {};
  const int old = posix::HoldExisting(path_.c_str(), info);
  const bool exists = info.st_mode != 0;
  auto fail = [&](int error) {
    if (old >= 0) ::close(old);
    FailWithErrno(error);
    return false;
  };
  // A rename can't put a file in a folder's place; an exchange could.
  if (exists && S_ISDIR(info.st_mode)) return fail(EISDIR);
  if (exists && IsInput(IdentityOf(info))) {
    const int fd = fd_ >= 0 ? fd_ : ::open(temporaryPath_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int syncError = errno;
    if (fd >= 0 && fd != fd_) ::close(fd);
    if (!synced) return fail(syncError);
  }
  if (fd_ >= 0) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
  }
  const char* temporary = temporaryPath_.c_str();
  if (exists && posix::ExchangeNames(temporary, path_.c_str()) == 0) {
    if (::unlink(temporary) != 0 && errno == EISDIR) {
      // A folder took the result's place after it was looked at: it goes back.
      posix::ExchangeNames(temporary, path_.c_str());
      return fail(EISDIR);
    }
  } else if (::rename(temporary, path_.c_str()) != 0) {
    // No exchange here (a system or file system without it, a result gone meanwhile):
    // a rename over the result, whose failure is the one reported.
    return fail(errno);
  }
  committed_ = true;
  temporaryPath_.clear();
  if (old >= 0) {
    if (oldResults_ != nullptr) {
      oldResults_->Hand([old] { ::close(old); });
    } else {
      ::close(old);
    }
  }
  return true;
}

void ResultWriter::CloseFile() { ::close(fd_); }

void ResultWriter::FailWithErrno(int error) { Fail(ErrnoText(error)); }

}  // namespace tessaline
