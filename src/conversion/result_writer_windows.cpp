#include "conversion/result_writer.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "conversion/temporary_name.h"
#include "conversion/write_behind.h"
#include "platform/file_identity.h"
#include "platform/windows_text.h"

namespace tessaline {
namespace {

// A typed "/" separates too.
constexpr std::string_view kSeparators = "\\/";

HANDLE AsHandle(NativeFile file) { return static_cast<HANDLE>(file); }

}  // namespace

// The temporary file is always named here: Windows has no file without a name that
// could be given one later.
bool ResultWriter::Open() {
  if (path_.empty() || kSeparators.find(path_.back()) != std::string_view::npos) {
    FailWithErrno(path_.empty() ? ENOENT : EISDIR);
    return false;
  }
  return OpenNamed();
}

bool ResultWriter::OpenNamed() {
  DWORD error = ERROR_FILE_EXISTS;
  std::optional<std::string> name =
      MakeWithFreshName(TemporaryPrefix(path_, kSeparators), [&](const std::string& candidate) {
        const HANDLE file = ::CreateFileW(WidePath(candidate).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                          FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
          fd_ = file;
          return NameAttempt::Made;
        }
        error = ::GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NameAttempt::Taken
                                                                           : NameAttempt::Failed;
      });
  if (name) {
    temporaryPath_ = std::move(*name);
    return true;
  }
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
    FailWithErrno(EEXIST);
  } else {
    Fail(ErrorText(error));
  }
  return false;
}

long ResultWriter::ReadBack(std::size_t offset, char* data, std::size_t size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  if (!::ReadFile(AsHandle(fd_), data, static_cast<DWORD>(size), &got, &at)) return -1;
  return static_cast<long>(got);
}

std::string ResultWriter::WriteOut(const char* data, std::size_t size) {
  while (size > 0) {
    const auto ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(AsHandle(fd_), data, ask, &written, nullptr)) return LastErrorText();
    data += written;
    size -= written;
    written_ += written;
  }
  return {};
}

bool ResultWriter::ResultIsInput() const {
  if (!input_) return false;
  const auto identity = GetFileIdentity(path_);
  return identity && IsInput(*identity);
}

bool ResultWriter::Commit() {
  if (failed_ || committed_ || fd_ == kNoFile) {
    if (!failed_ && !committed_) Fail("the result file is not open");
    return false;
  }
  if (!FinishWrites()) return false;
  return ReplaceResult();
}

// Moves the temporary file over the result, replacing any old one whole. When that
// result is the input itself (open with delete sharing, so it can be replaced), the
// new content reaches the disk before the old one loses its name.
bool ResultWriter::ReplaceResult() {
  if (ResultIsInput() && !::FlushFileBuffers(AsHandle(fd_))) {
    FailWithSystemError();
    return false;
  }
  const HANDLE file = AsHandle(fd_);
  fd_ = kNoFile;
  // Some file systems report a failed write only when the file is closed.
  if (!::CloseHandle(file)) {
    FailWithSystemError();
    return false;
  }
  // A read-only result is not replaced, as Windows refuses to (wine would not).
  const std::wstring target = WidePath(path_);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    Fail(ErrorText(ERROR_ACCESS_DENIED));
    return false;
  }
  if (!::MoveFileExW(WidePath(temporaryPath_).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    FailWithSystemError();
    return false;
  }
  committed_ = true;
  temporaryPath_.clear();
  return true;
}

void ResultWriter::CloseFile() { ::CloseHandle(AsHandle(fd_)); }

void ResultWriter::FailWithErrno(int error) { Fail(std::strerror(error)); }

void ResultWriter::FailWithSystemError() { Fail(LastErrorText()); }

}  // namespace tessaline
