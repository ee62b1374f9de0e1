#include "conversion/result_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/path_helpers.h"
#include "platform/windows1252.h"

namespace tessaline {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::size_t kPageSize = 4096;
// How much of the result is handed to the disk at a time (see StartWriteback).
constexpr std::size_t kWritebackStep = 2 << 20;
constexpr std::size_t kNameMax = 255;
constexpr std::string_view kTemporaryMark = ".tessaline-";
constexpr int kSuffixLength = 6;

std::string ErrnoText(int error) { return std::strerror(error); }

// ".<name>.tessaline-" in the result's folder; a long name is shortened so that the
// temporary name still fits the file system's limit.
std::string TemporaryPrefix(const std::string& path) {
  const std::string folder = FolderPart(path, PathStyle::Posix);
  std::string name = FileNamePart(path, PathStyle::Posix);
  const std::size_t room = kNameMax - 1 - kTemporaryMark.size() - kSuffixLength;
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return folder + "." + name + std::string(kTemporaryMark);
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 engine([] {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ now ^
           (static_cast<std::uint64_t>(::getpid()) << 16);
  }());
  std::string suffix(kSuffixLength, 'X');
  for (char& c : suffix) c = kLetters[engine() % (sizeof kLetters - 1)];
  return suffix;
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

bool TextEncoder::Encode(std::string_view utf8, std::string& out) {
  if (encoding_ == OutputEncoding::Utf8) {
    out.append(utf8);
    return true;
  }
  // Windows-1252 is never longer than UTF-8. ASCII, the bulk of any result, is copied
  // eight bytes at a time; the rest goes through the code page table.
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char* to = out.data() + start;
  const char* from = utf8.data();
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, from + i, 8);
      if ((word & 0x8080808080808080ULL) != 0) break;
      std::memcpy(to, from + i, 8);
      to += 8;
      i += 8;
    }
    while (i < n && static_cast<unsigned char>(from[i]) < 0x80) *to++ = from[i++];
    if (i >= n) break;
    // Two- and three-byte characters are decoded here; Latin-1 letters map to
    // themselves. Anything else, and every failure, goes through the library routine.
    const auto b0 = static_cast<unsigned char>(from[i]);
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && (static_cast<unsigned char>(from[i + 1]) & 0xC0) == 0x80) {
      const char32_t cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | (static_cast<unsigned char>(from[i + 1]) & 0x3F);
      const int byte = cp >= 0xA0 && cp <= 0xFF ? static_cast<int>(cp) : Windows1252FromCodePoint(cp);
      if (byte >= 0) {
        *to++ = static_cast<char>(byte);
        i += 2;
        continue;
      }
    } else if (b0 >= 0xE0 && b0 <= 0xEF && i + 2 < n &&
               (static_cast<unsigned char>(from[i + 1]) & 0xC0) == 0x80 &&
               (static_cast<unsigned char>(from[i + 2]) & 0xC0) == 0x80) {
      const char32_t cp = (static_cast<char32_t>(b0 & 0x0F) << 12) |
                          (static_cast<char32_t>(static_cast<unsigned char>(from[i + 1]) & 0x3F) << 6) |
                          (static_cast<unsigned char>(from[i + 2]) & 0x3F);
      const int byte = cp >= 0x800 ? Windows1252FromCodePoint(cp) : -1;
      if (byte >= 0) {
        *to++ = static_cast<char>(byte);
        i += 3;
        continue;
      }
    }
    std::size_t end = i + 1;
    while (end < n && (static_cast<unsigned char>(from[end]) & 0xC0) == 0x80) ++end;
    scratch_.clear();
    EncodingFailure failure;
    if (!Utf8ToWindows1252(utf8.substr(i, end - i), scratch_, &failure)) {
      failedCharacter_ = failure.character;
      failedLineInPiece_ = static_cast<long>(std::count(from, from + i + failure.offset, '\n'));
      out.resize(static_cast<std::size_t>(to - out.data()));
      return false;
    }
    std::memcpy(to, scratch_.data(), scratch_.size());
    to += scratch_.size();
    i = end;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return true;
}

std::string TextEncoder::FailureReason(long linesBefore) const {
  return "line " + std::to_string(linesBefore + failedLineInPiece_ + 1) + " of the result holds the character " +
         DescribeCharacter(failedCharacter_) + ", which Windows-1252 cannot represent";
}

void EncodingStringSink::Write(std::string_view utf8) {
  if (failed_) return;
  const std::size_t before = text_.size();
  if (!encoder_.Encode(utf8, text_)) {
    failed_ = true;
    reason_ = encoder_.FailureReason(static_cast<long>(std::count(text_.begin(), text_.begin() + before, '\n')));
  }
}

ResultWriter::ResultWriter(std::string path, OutputEncoding encoding, std::optional<FileIdentity> input,
                           TemporaryKind kind)
    : path_(std::move(path)), encoder_(encoding), input_(input), kind_(kind) {}

ResultWriter::~ResultWriter() {
  if (!committed_) Abandon();
}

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

void ResultWriter::Write(std::string_view utf8) {
  if (failed_ || committed_) return;
  if (fd_ < 0) {
    Fail("the result file is not open");
    return;
  }
  // UTF-8 needs no conversion: big pieces go straight to the file.
  if (encoder_.Encoding() == OutputEncoding::Utf8 && buffer_.empty() && utf8.size() >= kBufferSize / 4) {
    WriteAll(utf8.data(), utf8.size());
    return;
  }
  const std::size_t before = buffer_.size();
  if (!encoder_.Encode(utf8, buffer_)) {
    const long lines = LinesWritten() + static_cast<long>(std::count(buffer_.begin(), buffer_.begin() + before, '\n'));
    Fail(encoder_.FailureReason(lines));
    return;
  }
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

bool ResultWriter::FlushBuffer() {
  const bool ok = WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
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

bool ResultWriter::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno);
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    written_ += static_cast<std::size_t>(written);
  }
  StartWriteback();
  return true;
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
  if (replacing && !IsInput(info)) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
  return replacing;
}

bool ResultWriter::IsInput(const struct stat& info) const {
  return input_ && info.st_dev == input_->device && info.st_ino == input_->inode;
}

bool ResultWriter::ResultIsInput() const {
  struct stat info {};
  return ::stat(path_.c_str(), &info) == 0 && IsInput(info);
}

bool ResultWriter::Commit() {
  if (failed_ || committed_ || fd_ < 0) {
    if (!failed_ && !committed_) Fail("the result file is not open");
    return false;
  }
  if (!FlushBuffer()) return false;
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

void ResultWriter::Fail(std::string reason) {
  if (failed_) return;
  failed_ = true;
  reason_ = std::move(reason);
  // Nothing more will be kept: free the disk space at once.
  Abandon();
}

void ResultWriter::FailWithErrno(int error) { Fail(ErrnoText(error)); }

WriteResult WriteTextFile(std::string_view text, const std::string& path, OutputEncoding encoding) {
  ResultWriter writer(path, encoding);
  if (writer.Open()) {
    writer.Write(text);
    writer.Commit();
  }
  if (writer.Failed()) return {false, writer.Reason()};
  return {};
}

}  // namespace tessaline
