// Reads a file on a thread of its own, one piece ahead of the caller: copying the
// file's data out of the kernel then costs the parsing thread nothing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/input_file.h"

namespace tessaline {

class ReadAhead {
 public:
  // input stays the caller's, open until this object is gone.
  ReadAhead(InputFile& input, std::size_t pieceSize);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next piece of the file, valid until the next call; empty at the end. False
  // when reading failed (Reason() tells why).
  bool Next(std::string_view& piece);
  const std::string& Reason() const { return reason_; }

 private:
  void Run();

  InputFile& input_;
  std::size_t pieceSize_;

  // Two buffers go round: the reading thread fills one while the caller has the other.
  enum class State { Free, Full, Taken };
  struct Buffer {
    std::unique_ptr<char[]> data;
    State state = State::Free;
    std::size_t size = 0;
    bool failed = false;  // the read failed; input_.Reason() tells why
  };
  Buffer buffers_[2];
  int next_ = 0;  // the buffer the caller takes next
  bool ended_ = false;  // the end or a failure was handed out

  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::string reason_;
  std::thread thread_;
};

}  // namespace tessaline
