// Running a piece of work or a program in a child process with a deadline, so that a
// crash, a hang or runaway memory shows as a result instead of taking the test
// program down. The child's peak memory comes from wait4.
#pragma once

#include <sys/types.h>

#ifdef _WIN32
#include "support/windows_process.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tessaline::testing {

struct ChildOutcome {
  bool TimedOut = false;
  int ExitCode = -1;  // when the child exited
  int Signal = 0;     // when a signal ended it
  long MaxRssKb = 0;  // the child's peak resident memory
  std::string Out;    // what it wrote on standard output (the report pipe for RunInChild)
  std::string Err;    // standard error
};

// Limits put on the child before it runs.
struct ChildLimits {
  long FileSizeBytes = -1;      // RLIMIT_FSIZE; SIGXFSZ is ignored so writes fail with EFBIG
  long AddressSpaceBytes = -1;  // RLIMIT_AS
};

#ifdef _WIN32
// Runs a program with arguments; standard input is empty. The limits and the watch
// while it runs have no counterpart here and are not applied.
inline ChildOutcome RunProgram(const std::vector<std::string>& arguments, std::chrono::seconds timeout,
                               const ChildLimits& = {}, const std::function<void(pid_t)>& = {}) {
  const WindowsRun run = RunWindowsProgram(arguments, timeout);
  ChildOutcome outcome;
  outcome.TimedOut = run.TimedOut;
  outcome.ExitCode = run.ExitCode;
  outcome.MaxRssKb = run.MaxRssKb;
  outcome.Out = run.Out;
  outcome.Err = run.Err;
  return outcome;
}
#else
namespace detail {

inline void ApplyLimits(const ChildLimits& limits) {
  if (limits.FileSizeBytes >= 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(limits.FileSizeBytes), static_cast<rlim_t>(limits.FileSizeBytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (limits.AddressSpaceBytes >= 0) {
    const rlimit limit{static_cast<rlim_t>(limits.AddressSpaceBytes),
                       static_cast<rlim_t>(limits.AddressSpaceBytes)};
    ::setrlimit(RLIMIT_AS, &limit);
  }
}

// Reads both pipes until they close or the deadline passes; then reaps the child,
// killing it first when it overran.
inline ChildOutcome Collect(pid_t pid, int outFd, int errFd, std::chrono::seconds timeout,
                            const std::function<void(pid_t)>& whileRunning = {}) {
  ChildOutcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (whileRunning) whileRunning(pid);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome.TimedOut = true;
      break;
    }
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    const int wait = whileRunning ? 20 : static_cast<int>(left.count());
    const int ready = ::poll(fds, 2, wait);
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? outcome.Out : outcome.Err).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        (i == 0 ? outFd : errFd) = -1;
        --open;
      }
    }
  }
  if (outcome.TimedOut) ::kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (outFd >= 0) ::close(outFd);
  if (errFd >= 0) ::close(errFd);
  outcome.MaxRssKb = usage.ru_maxrss;
  if (!outcome.TimedOut) {
    if (WIFEXITED(status)) outcome.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.Signal = WTERMSIG(status);
  }
  return outcome;
}

}  // namespace detail

// Runs work in a forked copy of this test program. What work returns is handed back
// in ChildOutcome::out; the child ends with exit code 0 after it.
inline ChildOutcome RunInChild(const std::function<std::string()>& work, std::chrono::seconds timeout,
                               const ChildLimits& limits = {},
                               const std::function<void(pid_t)>& whileRunning = {}) {
  int report[2];
  int err[2];
  if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    ::close(err[0]);
    ::dup2(err[1], STDERR_FILENO);
    detail::ApplyLimits(limits);
    const std::string answer = work();
    std::size_t at = 0;
    while (at < answer.size()) {
      const ssize_t put = ::write(report[1], answer.data() + at, answer.size() - at);
      if (put <= 0) break;
      at += static_cast<std::size_t>(put);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  ::close(err[1]);
  return detail::Collect(pid, report[0], err[0], timeout, whileRunning);
}

// Runs a program with arguments (no shell); standard input is /dev/null.
inline ChildOutcome RunProgram(const std::vector<std::string>& arguments, std::chrono::seconds timeout,
                               const ChildLimits& limits = {},
                               const std::function<void(pid_t)>& whileRunning = {}) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    detail::ApplyLimits(limits);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  return detail::Collect(pid, out[0], err[0], timeout, whileRunning);
}

#endif

// Sanitizer builds keep freed memory in quarantine and map shadow memory, so peak
// memory there says little; the bounds below only hold in a plain build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

}  // namespace tessaline::testing
