#include "conversion/read_ahead.h"

namespace tessaline {

ReadAhead::ReadAhead(InputFile& input, std::size_t pieceSize) : input_(input), pieceSize_(pieceSize) {
  for (Buffer& buffer : buffers_) buffer.data.reset(new char[pieceSize_]);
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

void ReadAhead::Run() {
  for (int at = 0;; at ^= 1) {
    Buffer& buffer = buffers_[at];
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || buffer.state == State::Free; });
      if (stopping_) return;
    }
    const long got = input_.Read(buffer.data.get(), pieceSize_);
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
  }
  next_ ^= 1;
  if (buffer.failed) {
    ended_ = true;
    reason_ = input_.Reason();
    return false;
  }
  ended_ = buffer.size == 0;
  piece = std::string_view(buffer.data.get(), buffer.size);
  return true;
}

}  // namespace tessaline
