#include "platform/input_file.h"

#include <windows.h>

#include "platform/windows_text.h"

namespace tessaline {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

InputFile::~InputFile() { Close(); }

void InputFile::Close() {
  if (handle_ != -1 && !standardInput_) ::CloseHandle(AsHandle(handle_));
  handle_ = -1;
}

bool InputFile::OpenStandardInput() {
  // The handle itself is read, past the C library's text mode: the bytes arrive as sent.
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return Fail("Standard input is not open");
  handle_ = reinterpret_cast<std::intptr_t>(in);
  standardInput_ = true;
  return true;
}

bool InputFile::Fail(std::string reason) {
  reason_ = std::move(reason);
  return false;
}

bool InputFile::Open(const std::string& path) {
  // Delete sharing lets a result that is this very file replace it while it is read.
  const HANDLE file =
      ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(path.empty() ? "No such file or directory" : LastErrorText());
  handle_ = reinterpret_cast<std::intptr_t>(file);
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) return Fail(LastErrorText());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Fail("Is a directory");
  // A console, a pipe or a device could block the conversion for ever.
  if (::GetFileType(file) != FILE_TYPE_DISK) return Fail("Not a regular file");
  size_ = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  identity_ = {info.dwVolumeSerialNumber,
               (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

long InputFile::Read(char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!::ReadFile(AsHandle(handle_), buffer, ask, &got, nullptr)) {
    // A pipe whose writer has closed it has ended.
    if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    Fail(LastErrorText());
    return -1;
  }
  return static_cast<long>(got);
}

}  // namespace tessaline
