#include "cli/reporter.h"

#include "cli/console.h"

namespace tessaline {
namespace {

// Redrawing on every file would cost more than converting small files.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Keeps the end of text (the file name) within width bytes, cutting at a character.
std::string KeepTail(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width <= 3) return std::string(width, '.');
  std::size_t start = text.size() - (width - 3);
  while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
  return "..." + text.substr(start);
}

}  // namespace

std::string FailureLine(const std::string& inputPath, const std::string& resultPath,
                        const ConvertResult& result) {
  if (result.Status == ConvertStatus::WriteFailed)
    return inputPath + ": cannot write " + resultPath + ": " + result.Reason;
  if (result.Line <= 0) return inputPath + ": " + result.Reason;
  return inputPath + ":" + std::to_string(result.Line) + ":" + std::to_string(result.Column) + ": " +
         result.Reason;
}

Reporter::Reporter(int fd, bool showProgress) : fd_(fd), showProgress_(showProgress) {}

Reporter::~Reporter() { Close(); }

void Reporter::SetTotal(std::size_t total) {
  std::lock_guard lock(mutex_);
  total_ = total;
}

void Reporter::Started(const std::string& path) {
  if (!showProgress_) return;
  std::lock_guard lock(mutex_);
  current_ = path;
  DrawLocked(false);
}

void Reporter::Finished() {
  if (!showProgress_) return;
  std::lock_guard lock(mutex_);
  ++done_;
  DrawLocked(done_ == total_);
}

void Reporter::Line(const std::string& text) {
  std::lock_guard lock(mutex_);
  ClearLocked();
  WriteLocked(text + "\n");
  if (showProgress_ && total_ > 0) DrawLocked(true);
}

void Reporter::Close() {
  std::lock_guard lock(mutex_);
  ClearLocked();
  showProgress_ = false;
}

void Reporter::DrawLocked(bool force) {
  if (!showProgress_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && drawn_ && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  const std::string count = std::to_string(done_) + " of " + std::to_string(total_) + " ";
  const std::size_t width = TerminalWidth(fd_) - 1;
  std::string line = count.size() < width ? count + KeepTail(current_, width - count.size())
                                          : count.substr(0, width);
  // Return to the line's start, write, and erase what a longer line left behind.
  WriteLocked("\r" + line + "\x1b[K");
  drawn_ = true;
}

void Reporter::ClearLocked() {
  if (!drawn_) return;
  WriteLocked("\r\x1b[K");
  drawn_ = false;
}

// A failed write leaves nowhere to report to.
void Reporter::WriteLocked(const std::string& text) { WriteAll(fd_, text.data(), text.size()); }

}  // namespace tessaline
