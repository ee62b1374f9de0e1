/*
 * POSIX console helpers: arguments are taken as given, SIGPIPE is ignored so a closed pipe comes
 * back as EPIPE from WriteAll, and terminal checks and width use isatty and ioctl.
 */
#include "cli/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tessaline {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

bool IsTerminal(int stream) { return ::isatty(stream) == 1; }

std::size_t TerminalWidth(int stream) {
  winsize size{};
  // A width of 0 falls back to 80 columns, like a failed query.
  if (::ioctl(stream, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

int WriteAll(int stream, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(stream, data, size);
    if (n < 0) {
      // A write cut short by a signal is retried; any other error returns its errno, and 0 means
      // every byte went out.
      if (errno == EINTR) continue;
      return errno;
    }
    // A short write moves past the bytes written and loops for the rest.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace tessaline
