// Runs the real tessaline-convert as a child process on real files.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/convert_program.h"
#include "support/file_contents.h"
#include <sstream>
#include <string>
#include <vector>

namespace tessaline::testing {

namespace fs = std::filesystem;

struct ChildRun {
  int ExitCode = -1;  // -1 when the program died from a signal
  int Signal = 0;
  std::string Out;
  std::string Err;
};

struct RunSettings {
  std::string Input;                  // written to standard input, which is then closed
  fs::path InputFile;                 // standard input is this file instead of a pipe
  fs::path Folder;                    // working folder; empty: the test's own
  std::size_t KeepStdout = SIZE_MAX;  // close standard output after reading this much
};

inline ChildRun Finish(pid_t pid, ChildRun run) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  return run;
}

// The command line of one run, made before fork: the child of a process with other
// threads may only make async-signal-safe calls until exec, since an allocation there
// can wait for good on a lock another thread held at the fork.
class ConvertCommand {
 public:
  explicit ConvertCommand(const std::vector<std::string>& args) : program_(ConvertProgram()), args_(args) {
    argv_.push_back(program_.data());
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
  }
  // In the child: runs the program in folder (the test's own when empty).
  [[noreturn]] void Exec(const fs::path& folder) const {
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execv(program_.c_str(), argv_.data());
    ::_exit(127);
  }

 private:
  std::string program_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

// Standard input, output and error are pipes; both outputs are read to the end.
inline ChildRun RunConvert(const std::vector<std::string>& args, const RunSettings& settings = {}) {
  std::signal(SIGPIPE, SIG_IGN);  // the child may leave before reading its input
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  const ConvertCommand command(args);
  const std::string inputFile = settings.InputFile.string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(inputFile.empty() ? in[0] : ::open(inputFile.c_str(), O_RDONLY), 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    command.Exec(settings.Folder);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);

  ChildRun run;
  std::size_t written = 0;
  int inFd = in[1], outFd = out[0], errFd = err[0];
  if (settings.Input.empty()) {
    ::close(inFd);
    inFd = -1;
  }
  if (settings.KeepStdout == 0) {
    ::close(outFd);
    outFd = -1;
  }
  char buffer[65536];
  while (outFd >= 0 || errFd >= 0) {
    std::vector<pollfd> fds;
    if (inFd >= 0) fds.push_back({inFd, POLLOUT, 0});
    if (outFd >= 0) fds.push_back({outFd, POLLIN, 0});
    if (errFd >= 0) fds.push_back({errFd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == inFd) {
        const ssize_t n = ::write(inFd, settings.Input.data() + written, settings.Input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n < 0 || written == settings.Input.size()) {
          ::close(inFd);
          inFd = -1;
        }
        continue;
      }
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(p.fd);
        (p.fd == outFd ? outFd : errFd) = -1;
        continue;
      }
      if (p.fd == errFd) {
        run.Err.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      run.Out.append(buffer, static_cast<std::size_t>(n));
      if (run.Out.size() >= settings.KeepStdout) {
        ::close(outFd);
        outFd = -1;
      }
    }
  }
  if (inFd >= 0) ::close(inFd);
  return Finish(pid, std::move(run));
}

// Standard error (and input and output) is a terminal; returns what it showed.
inline ChildRun RunConvertOnTerminal(const std::vector<std::string>& args, const fs::path& folder) {
  int master = -1;
  winsize size{};
  size.ws_col = 100;
  size.ws_row = 24;
  const ConvertCommand command(args);
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty");
  if (pid == 0) command.Exec(folder);
  ChildRun run;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the child has gone
    run.Err.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(master);
  return Finish(pid, std::move(run));
}

// A temporary folder for one test, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tessaline-cli-test.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

inline void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file << content;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A small document and the line it gives with both options and the comma.
inline std::string Record(const std::string& value) { return "<r>\n  <v>" + value + "</v>\n</r>\n"; }
inline std::string RecordLine(const std::string& value) { return "r,v," + value + "\r\n"; }

}  // namespace tessaline::testing
