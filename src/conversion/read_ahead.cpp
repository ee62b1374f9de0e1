#include "conversion/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace tessaline {

namespace {

// Compressed bytes are read in pieces of at most this size: each inflates to several
// times as much, so a piece as large as the document's would only cost memory.
constexpr std::size_t kCompressedPieceSize = 256 * 1024;
// And decompressed into pieces of at most this size: the library keeps a window of its
// own (zstd's is 2 MiB and more), so the pieces give up some of their room to it, the
// rest of the buffers never being touched.
constexpr std::size_t kDecompressedPieceSize = 512 * 1024;

}  // namespace

ReadAhead::ReadAhead(InputFile& input, std::size_t pieceSize, std::uintmax_t limit, std::string_view head)
    : input_(input), limit_(limit) {
  // Room for the magic bytes, and for the head, in the first piece.
  pieceSize_ = std::max({pieceSize, head.size(), kCompressionMagicSize});
  for (Buffer& buffer : buffers_) buffer.Data.reset(new char[pieceSize_]);
  if (!head.empty()) std::memcpy(buffers_[0].Data.get(), head.data(), head.size());
  firstSize_ = head.size();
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

// Reads into the first piece until its first bytes show whether the file is
// compressed (a pipe may hand them over a few at a time). An uncompressed file's first
// piece is then ready; a compressed file's bytes move to the buffer of compressed data.
bool ReadAhead::StartStream() {
  char* const first = buffers_[0].Data.get();
  while (firstSize_ < kCompressionMagicSize && !rawEnded_) {
    const long got = ReadRaw(first + firstSize_, pieceSize_ - firstSize_);
    if (got < 0) return false;
    if (got == 0) rawEnded_ = true;
    firstSize_ += static_cast<std::size_t>(got);
  }
  const Compression compression = DetectCompression(std::string_view(first, firstSize_));
  if (compression == Compression::None) return true;
  decompressor_ = std::make_unique<Decompressor>(compression);
  if (!decompressor_->Ready()) {
    failure_ = decompressor_->Reason();
    return false;
  }
  rawSize_ = std::max(std::min(pieceSize_, kCompressedPieceSize), firstSize_);
  raw_.reset(new char[rawSize_]);
  std::memcpy(raw_.get(), first, firstSize_);
  rawLeft_ = std::string_view(raw_.get(), firstSize_);
  firstSize_ = 0;
  return true;
}

long ReadAhead::ProducePlain(char* out, std::size_t size) {
  if (rawEnded_) return 0;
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
      changed_.wait(lock, [&] { return stopping_ || buffer.State == State::Free; });
      if (stopping_) return;
    }
    long got = -1;
    if (started && firstSize_ > 0) {
      got = static_cast<long>(firstSize_);  // the uncompressed first piece, read already
      firstSize_ = 0;
    } else if (started) {
      got = Produce(buffer.Data.get(),
                    decompressor_ != nullptr ? std::min(pieceSize_, kDecompressedPieceSize) : pieceSize_);
    }
    {
      std::lock_guard lock(mutex_);
      buffer.State = State::Full;
      buffer.Size = got < 0 ? 0 : static_cast<std::size_t>(got);
      buffer.Failed = got < 0;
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
    if (previous.State == State::Taken) previous.State = State::Free;
    changed_.notify_all();
    changed_.wait(lock, [&] { return buffer.State == State::Full; });
    buffer.State = State::Taken;
    if (buffer.Failed) {
      reason_ = failure_;
      overLimit_ = failureOverLimit_;
    }
  }
  next_ ^= 1;
  if (buffer.Failed) {
    ended_ = true;
    return false;
  }
  ended_ = buffer.Size == 0;
  piece = std::string_view(buffer.Data.get(), buffer.Size);
  return true;
}

}  // namespace tessaline
