#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessaline {
namespace {

// Empty when the file may be read; otherwise why not.
const char* IrregularReason(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(info.st_mode)) return "Not a regular file";
  return nullptr;
}

}  // namespace

InputFile::~InputFile() { Close(); }

void InputFile::Close() {
  if (handle_ >= 0 && !standardInput_) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

bool InputFile::OpenStandardInput() {
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) != 0) return Fail(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return Fail(std::strerror(EISDIR));
  handle_ = STDIN_FILENO;
  standardInput_ = true;
  return true;
}

bool InputFile::Fail(std::string reason) {
  reason_ = std::move(reason);
  return false;
}

bool InputFile::Open(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Fail(std::strerror(errno));
  if (const char* reason = IrregularReason(info)) return Fail(reason);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail(std::strerror(errno));
  handle_ = fd;
  // The name may have changed hands between the two looks.
  if (::fstat(fd, &info) != 0) return Fail(std::strerror(errno));
  if (const char* reason = IrregularReason(info)) return Fail(reason);
  size_ = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  identity_ = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

long InputFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    Fail(std::strerror(errno));
    return -1;
  }
}

}  // namespace tessaline
