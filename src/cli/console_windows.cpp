/*
 * Windows console helpers. Arguments are rebuilt as UTF-8 from the wide command line, falling back
 * to argv if that fails. Any stream other than kStandardOutput maps to the standard error handle.
 * Text for an error console goes out as UTF-16 through WriteConsoleW, everything else as raw bytes
 * through WriteFile, and Win32 errors become errno values so callers can test for EPIPE as on
 * POSIX.
 */
#include "cli/console.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cerrno>

#include "platform/windows_text.h"

namespace tessaline {
namespace {

HANDLE StreamHandle(int stream) {
  return ::GetStdHandle(stream == kStandardOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  // GetConsoleMode fails for pipes and files, so success marks a console.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

int ErrnoOf(DWORD error) {
  // A pipe whose reader has gone.
  if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) return EPIPE;
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return ENOSPC;
  return EIO;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  // The array comes as one block that LocalFree releases once the strings are copied.
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

// Windows has no signal for it: a write to a closed pipe fails with an error.
void IgnoreBrokenPipes() {}

bool IsTerminal(int stream) {
  const HANDLE handle = StreamHandle(stream);
  DWORD mode = 0;
  if (!IsConsole(handle) || !::GetConsoleMode(handle, &mode)) return false;
  // Progress uses escape sequences, so a console counts as a terminal only if virtual-terminal
  // processing is on or can be turned on.
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::size_t TerminalWidth(int stream) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (::GetConsoleScreenBufferInfo(StreamHandle(stream), &info)) {
    // srWindow is inclusive: Left 0 and Right 119 give 120 columns.
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width > 0) return static_cast<std::size_t>(width);
  }
  return 80;
}

int WriteAll(int stream, const char* data, std::size_t size) {
  const HANDLE handle = StreamHandle(stream);
  if (stream == kStandardError && IsConsole(handle)) {
    // The counts below are UTF-16 units of the widened text, not bytes.
    const std::wstring text = Widen(std::string_view(data, size));
    DWORD written = 0;
    for (std::size_t at = 0; at < text.size(); at += written) {
      // Pieces are at most 8192 units; a call that writes nothing counts as failed, so the loop
      // cannot stall.
      const auto ask = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 8192));
      if (!::WriteConsoleW(handle, text.data() + at, ask, &written, nullptr) || written == 0) {
        return ErrnoOf(::GetLastError());
      }
    }
    return 0;
  }
  while (size > 0) {
    // One call takes a DWORD count, so each is capped at 1 GiB and the loop sends the rest.
    const auto ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, data, ask, &written, nullptr)) return ErrnoOf(::GetLastError());
    data += written;
    size -= written;
  }
  return 0;
}

}  // namespace tessaline
