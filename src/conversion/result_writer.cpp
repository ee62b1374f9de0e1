#include "conversion/result_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "platform/path_helpers.h"
#include "platform/windows1252.h"

namespace tessaline {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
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

}  // namespace

bool TextEncoder::Encode(std::string_view utf8, std::string& out) {
  if (encoding_ == OutputEncoding::Utf8) {
    out.append(utf8);
    return true;
  }
  EncodingFailure failure;
  if (Utf8ToWindows1252(utf8, out, &failure)) {
    linesBefore_ += std::count(utf8.begin(), utf8.end(), '\n');
    return true;
  }
  const long line = linesBefore_ + std::count(utf8.begin(), utf8.begin() + failure.offset, '\n') + 1;
  reason_ = "line " + std::to_string(line) + " of the result holds the character " +
            DescribeCharacter(failure.character) + ", which Windows-1252 cannot represent";
  return false;
}

void EncodingStringSink::Write(std::string_view utf8) {
  if (failed_) return;
  if (!encoder_.Encode(utf8, text_)) failed_ = true;
}

ResultWriter::ResultWriter(std::string path, OutputEncoding encoding, bool syncBeforeRename)
    : path_(std::move(path)), encoder_(encoding), encoding_(encoding), syncBeforeRename_(syncBeforeRename) {}

ResultWriter::~ResultWriter() {
  if (!committed_) Abandon();
}

bool ResultWriter::Open() {
  if (path_.empty() || path_.back() == '/') {
    FailWithErrno(path_.empty() ? ENOENT : EISDIR);
    return false;
  }
  const std::string prefix = TemporaryPrefix(path_);
  // O_EXCL with a fresh name, like mkstemp, but with the mode of any new file
  // (0666 less the umask) instead of mkstemp's 0600.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix + RandomSuffix();
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporaryPath_ = std::move(candidate);
      buffer_.reserve(kBufferSize + kBufferSize / 4);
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
  if (encoding_ == OutputEncoding::Utf8 && buffer_.empty() && utf8.size() >= kBufferSize / 4) {
    WriteAll(utf8.data(), utf8.size());
    return;
  }
  if (!encoder_.Encode(utf8, buffer_)) {
    Fail(encoder_.Reason());
    return;
  }
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

bool ResultWriter::FlushBuffer() {
  const bool ok = WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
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
  }
  return true;
}

bool ResultWriter::Commit() {
  if (failed_ || committed_ || fd_ < 0) {
    if (!failed_ && !committed_) Fail("the result file is not open");
    return false;
  }
  if (!FlushBuffer()) return false;
  if (syncBeforeRename_ && ::fsync(fd_) != 0) {
    FailWithErrno(errno);
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0) {
    FailWithErrno(errno);
    return false;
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
