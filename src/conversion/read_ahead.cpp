#include "conversion/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace tessaline {

ReadAhead::ReadAhead(InputFile& input, std::size_t pieceSize, std::uintmax_t limit, std::string_view head)
    : input_(input), pieceSize_(pieceSize), limit_(limit) {
  for (Buffer& buffer : buffers_) buffer.data.reset(new char[pieceSize_]);
  rawSize_ = std::max({pieceSize_, head.size(), kCompressionMagicSize});
  raw_.reset(new char[rawSize_]);
  std::memcpy(raw_.get(), head.data(), head.size());
  rawLeft_ = std::string_view(raw_.get(), head.size());
  rawTotal_ = head.size();
  thread_ = std::thread([this] { Run(); });
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

long ReadAhead::ReadRaw(char* out, std::size_t size) {
  if (!rawLeft_.empty()) {
    const std::size_t n = std::min(size, rawLeft_.size());
    std::memmove(out, rawLeft_.data(), n);
    rawLeft_.remove_prefix(n);
    return static_cast<long>(n);
  }
  const long got = input_.Read(out, size);
  if (got < 0) {
    failure_ = input_.Reason();
    return -1;
  }
  rawTotal_ += static_cast<std::uintmax_t>(got);
  if (rawTotal_ > limit_) {
    failure_ = "The file is larger than allowed here";
    failureOverLimit_ = true;
    return -1;
  }
  return got;
}

// Reads until the first bytes show whether the file is compressed (a pipe may hand
// them over a few at a time), and keeps them for Produce.
bool ReadAhead::StartStream() {
  std::size_t have = rawLeft_.size();
  // The head is at the buffer's start: rawLeft_ has not been used yet.
  while (have < kCompressionMagicSize && !rawEnded_) {
    const long got = input_.Read(raw_.get() + have, rawSize_ - have);
    if (got < 0) {
      failure_ = input_.Reason();
      return false;
    }
    if (got == 0) rawEnded_ = true;
    have += static_cast<std::size_t>(got);
    rawTotal_ += static_cast<std::uintmax_t>(got);
    if (rawTotal_ > limit_) {
      failure_ = "The file is larger than allowed here";
      failureOverLimit_ = true;
      return false;
    }
  }
  rawLeft_ = std::string_view(raw_.get(), have);
  const Compression compression = DetectCompression(rawLeft_);
  if (compression == Compression::None) return true;
  decompressor_ = std::make_unique<Decompressor>(compression);
  if (!decompressor_->Ready()) {
    failure_ = decompressor_->Reason();
    return false;
  }
  return true;
}

long ReadAhead::ProducePlain(char* out, std::size_t size) {
  if (rawEnded_ && rawLeft_.empty()) return 0;
  const long got = ReadRaw(out, size);
  if (got == 0) rawEnded_ = true;
  return got;
}

long ReadAhead::ProduceDecompressed(char* out, std::size_t size) {
  char* at = out;
  char* const end = out + size;
  while (at < end && !stopping_) {
    if (rawLeft_.empty() && !rawEnded_) {
      const long got = ReadRaw(raw_.get(), rawSize_);
      if (got < 0) return -1;
      if (got == 0) rawEnded_ = true;
      rawLeft_ = std::string_view(raw_.get(), static_cast<std::size_t>(got));
    }
    char* const before = at;
    if (!decompressor_->Decompress(rawLeft_, at, end)) {
      failure_ = decompressor_->Reason();
      return -1;
    }
    if (rawEnded_ && at == before) {
      // Everything is out: the file must have ended between two members.
      if (!decompressor_->Finish()) {
        failure_ = decompressor_->Reason();
        return -1;
      }
      break;
    }
  }
  return static_cast<long>(at - out);
}

long ReadAhead::Produce(char* out, std::size_t size) {
  return decompressor_ != nullptr ? ProduceDecompressed(out, size) : ProducePlain(out, size);
}

void ReadAhead::Run() {
  const bool started = StartStream();
  for (int at = 0;; at ^= 1) {
    Buffer& buffer = buffers_[at];
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || buffer.state == State::Free; });
      if (stopping_) return;
    }
    const long got = started ? Produce(buffer.data.get(), pieceSize_) : -1;
    {
      std::lock_guard lock(mutex_);
      buffer.state = State::Full;
      buffer.size = got < 0 ? 0 : static_cast<std::size_t>(got);
      buffer.failed = got < 0;
    }
    changed_.notify_all();
    // The end of the file, or a failure: nothing more to read.
    if (got <= 0) return;
  }
}

bool ReadAhead::Next(std::string_view& piece) {
  piece = {};
  if (ended_) return reason_.empty();
  Buffer& buffer = buffers_[next_];
  {
    std::unique_lock lock(mutex_);
    // The piece handed out last is done with.
    Buffer& previous = buffers_[next_ ^ 1];
    if (previous.state == State::Taken) previous.state = State::Free;
    changed_.notify_all();
    changed_.wait(lock, [&] { return buffer.state == State::Full; });
    buffer.state = State::Taken;
    if (buffer.failed) {
      reason_ = failure_;
      overLimit_ = failureOverLimit_;
    }
  }
  next_ ^= 1;
  if (buffer.failed) {
    ended_ = true;
    return false;
  }
  ended_ = buffer.size == 0;
  piece = std::string_view(buffer.data.get(), buffer.size);
  return true;
}

}  // namespace tessaline
