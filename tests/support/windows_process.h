// Running a program as a child process on Windows: CreateProcess with pipes for its
// standard streams, read to the end on threads of their own, with a deadline.
#pragma once

#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows_text.h"

namespace tessaline::testing {

struct WindowsRun {
  bool TimedOut = false;
  int ExitCode = -1;
  long MaxRssKb = 0;  // the child's peak working set
  std::string Out;
  std::string Err;
};

// One argument quoted as the C runtime and CommandLineToArgvW read it back.
inline std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < argument.size() && argument[i] == L'\\') {
      ++i;
      ++backslashes;
    }
    if (i == argument.size()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    if (argument[i] == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted.push_back(argument[i]);
  }
  quoted.push_back(L'"');
  return quoted;
}

// Runs arguments[0] with the rest as its arguments. Standard input gets input and is
// then closed; standard output is closed after keepStdout bytes. folder: the working
// folder, empty for this program's own.
inline WindowsRun RunWindowsProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                                    const std::string& input = {}, std::size_t keepStdout = SIZE_MAX,
                                    const std::string& folder = {}) {
  WindowsRun run;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
  if (!::CreatePipe(&inRead, &inWrite, &inherit, 0) || !::CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !::CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    return run;
  }
  // The child inherits only its own ends.
  ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

  std::wstring commandLine;
  for (const std::string& argument : arguments) {
    if (!commandLine.empty()) commandLine += L' ';
    commandLine += QuoteArgument(Widen(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const std::wstring workFolder = Widen(folder);
  const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.empty() ? nullptr : workFolder.c_str(), &startup, &process);
  ::CloseHandle(inRead);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  if (!started) {
    ::CloseHandle(inWrite);
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    run.Err = "cannot start " + arguments[0];
    return run;
  }

  std::thread feeder([&] {
    DWORD written = 0;
    for (std::size_t at = 0; at < input.size(); at += written) {
      if (!::WriteFile(inWrite, input.data() + at, static_cast<DWORD>(input.size() - at), &written, nullptr))
        break;
    }
    ::CloseHandle(inWrite);
  });
  std::thread errReader([&] {
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(errRead, buffer, sizeof buffer, &got, nullptr) && got > 0) run.Err.append(buffer, got);
    ::CloseHandle(errRead);
  });
  std::thread outReader([&] {
    char buffer[65536];
    DWORD got = 0;
    while (run.Out.size() < keepStdout && ::ReadFile(outRead, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      run.Out.append(buffer, got);
    }
    ::CloseHandle(outRead);
  });
  if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_TIMEOUT) {
    run.TimedOut = true;
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, INFINITE);
  }
  feeder.join();
  outReader.join();
  errReader.join();
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  if (!run.TimedOut) run.ExitCode = static_cast<int>(code);
  PROCESS_MEMORY_COUNTERS memory{};
  if (::K32GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
    run.MaxRssKb = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return run;
}

}  // namespace tessaline::testing
