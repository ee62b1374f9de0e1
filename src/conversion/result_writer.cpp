#include "conversion/result_writer.h"

#include <algorithm>

namespace tessaline {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

ResultWriter::ResultWriter(std::string path, OutputEncoding encoding, std::optional<FileIdentity> input,
                           TemporaryKind kind)
    : path_(std::move(path)), encoder_(encoding), input_(input), kind_(kind) {}

ResultWriter::~ResultWriter() {
  if (!committed_) Abandon();
}

void ResultWriter::Write(std::string_view utf8) {
  if (failed_ || committed_) return;
  if (fd_ == kNoFile) {
    Fail("the result file is not open");
    return;
  }
  // UTF-8 needs no conversion: big pieces go straight to the file.
  if (encoder_.Encoding() == OutputEncoding::Utf8 && buffer_.empty() && utf8.size() >= kBufferSize / 4) {
    WriteAll(utf8.data(), utf8.size());
    return;
  }
  const std::size_t before = buffer_.size();
  if (!encoder_.Encode(utf8, buffer_)) {
    const long lines = LinesWritten() + static_cast<long>(std::count(buffer_.begin(), buffer_.begin() + before, '\n'));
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

bool ResultWriter::FlushBuffer() {
  const bool ok = WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

void ResultWriter::Fail(std::string reason) {
  if (failed_) return;
  failed_ = true;
  reason_ = std::move(reason);
  // Nothing more will be kept: free the disk space at once.
  Abandon();
}

}  // namespace tessaline
