#include "conversion/result_writer.h"

#include <algorithm>

#include "conversion/write_behind.h"
#include "platform/file_system.h"

namespace tessaline {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// A result this big is written behind (see FlushBuffer); a smaller one is not worth
// a thread.
constexpr std::size_t kWriteBehindFrom = 4 << 20;

}  // namespace

ResultWriter::ResultWriter(std::string path, OutputEncoding encoding, std::optional<FileIdentity> input,
                           TemporaryKind kind)
    : path_(std::move(path)), encoder_(encoding), input_(input), kind_(kind) {}

ResultWriter::~ResultWriter() {
  if (!committed_) Abandon();
}

bool ResultWriter::WriteAll(const char* data, std::size_t size) {
  std::string failure = WriteOut(data, size);
  if (failure.empty()) return true;
  Fail(std::move(failure));
  return false;
}

void ResultWriter::Write(std::string_view utf8) {
  if (failed_ || committed_) return;
  if (fd_ == kNoFile) {
    Fail("the result file is not open");
    return;
  }
  // UTF-8 needs no conversion: big pieces go straight to the file.
  if (!writeBehind_ && encoder_.Encoding() == OutputEncoding::Utf8 && buffer_.empty() &&
      utf8.size() >= kBufferSize / 4) {
    WriteAll(utf8.data(), utf8.size());
    return;
  }
  const std::size_t before = buffer_.size();
  if (!encoder_.Encode(utf8, buffer_)) {
    if (!FinishWriteBehind()) return;
    const long lines = LinesWritten() +
                       static_cast<long>(std::count(buffer_.begin(), buffer_.begin() + before, '\n'));
    Fail(encoder_.FailureReason(lines));
    return;
  }
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

// Line ends already in the temporary file, read back only to place an encoding failure.
long ResultWriter::LinesWritten() {
  long lines = 0;
  std::string block(64 * 1024, '\0');
  for (std::size_t offset = 0; offset < written_;) {
    const long got = ReadBack(offset, block.data(), std::min(block.size(), written_ - offset));
    if (got <= 0) break;
    lines += static_cast<long>(std::count(block.data(), block.data() + got, '\n'));
    offset += static_cast<std::size_t>(got);
  }
  return lines;
}

// Once the result is big, full buffers are written on a thread of their own: the copy
// into the system's cache then overlaps with making the next buffer.
bool ResultWriter::FlushBuffer() {
  if (!writeBehind_ && written_ >= kWriteBehindFrom) {
    writeBehind_ = std::make_unique<WriteBehind>(
        [this](std::string_view piece) { return WriteOut(piece.data(), piece.size()); });
  }
  if (writeBehind_) {
    std::string failure = writeBehind_->Hand(buffer_);
    if (failure.empty()) return true;
    Fail(std::move(failure));
    return false;
  }
  const bool ok = WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

bool ResultWriter::FinishWrites() { return FlushBuffer() && FinishWriteBehind(); }

bool ResultWriter::FinishWriteBehind() {
  if (!writeBehind_) return true;
  std::string failure = writeBehind_->Finish();
  writeBehind_.reset();
  if (failure.empty()) return true;
  Fail(std::move(failure));
  return false;
}

void ResultWriter::Abandon() {
  // The write-behind thread may be writing still; the file is let go only after it.
  writeBehind_.reset();
  if (fd_ != kNoFile) {
    CloseFile();
    fd_ = kNoFile;
  }
  unnamed_ = false;
  if (!temporaryPath_.empty()) {
    RemoveFile(temporaryPath_);
    temporaryPath_.clear();
  }
  buffer_.clear();
  buffer_.shrink_to_fit();
}

bool ResultWriter::IsInput(const FileIdentity& identity) const { return input_ && identity == *input_; }

void ResultWriter::Fail(std::string reason) {
  if (failed_) return;
  failed_ = true;
  reason_ = std::move(reason);
  // Nothing more will be kept: free the disk space at once.
  Abandon();
}

}  // namespace tessaline
