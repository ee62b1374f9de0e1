// Everything the tool says on standard error: one line per failure, and the
// progress display when standard error is a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

#include "conversion/convert_file.h"

namespace tessaline {

// The error line for a failed conversion:
//   PATH:LINE:COLUMN: REASON            a file that is not well-formed
//   PATH: REASON                        a file that could not be read at all
//   PATH: cannot write RESULT: REASON   a result that could not be written
std::string FailureLine(const std::string& inputPath, const std::string& resultPath, const ConvertResult& result);

class Reporter {
 public:
  // fd: a standard stream (console.h). showProgress: draw the progress line (the
  // caller decides: a terminal, not --quiet).
  Reporter(int fd, bool showProgress);
  ~Reporter();
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  void SetTotal(std::size_t total);
  void Started(const std::string& path);
  void Finished();
  // One line on its own; the progress line is cleared first and drawn again after.
  void Line(const std::string& text);
  // Clears the progress line for good.
  void Close();

 private:
  void DrawLocked(bool force);
  void ClearLocked();
  void WriteLocked(const std::string& text);

  std::mutex mutex_;
  int fd_;
  bool showProgress_;
  bool drawn_ = false;
  std::size_t total_ = 0;
  std::size_t done_ = 0;
  std::string current_;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace tessaline
