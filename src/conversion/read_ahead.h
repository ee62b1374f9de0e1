// Reads a file on a thread of its own, one piece ahead of the caller: copying the
// file's data out of the kernel then costs the parsing thread nothing. A compressed
// file (see decompressor.h) is decompressed there too, so the caller gets the
// document's bytes and decompression overlaps parsing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "conversion/decompressor.h"
#include "platform/input_file.h"

namespace tessaline {

class ReadAhead {
 public:
  // input stays the caller's, open until this object is gone. head holds bytes the
  // caller has already read from it (the file's start), handed on before the rest.
  // Reading fails (OverLimit()) once more than limit bytes of the file have been read.
  ReadAhead(InputFile& input, std::size_t pieceSize, std::uintmax_t limit = UINTMAX_MAX,
            std::string_view head = {});
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next piece of the document, valid until the next call; empty at the end.
  // False when reading or decompressing failed (Reason() tells why).
  bool Next(std::string_view& piece);
  const std::string& Reason() const { return reason_; }
  // The failure was that the file went past the limit.
  bool OverLimit() const { return overLimit_; }

 private:
  void Run();
  // Fills out with the document's next bytes: their count, 0 at the end, -1 on failure
  // (failure_ tells why).
  long Produce(char* out, std::size_t size);
  long ProducePlain(char* out, std::size_t size);
  long ProduceDecompressed(char* out, std::size_t size);
  // Reads the file itself, counting against the limit.
  long ReadRaw(char* out, std::size_t size);
  bool StartStream();

  InputFile& input_;
  std::size_t pieceSize_;
  std::uintmax_t limit_;
  std::uintmax_t rawTotal_ = 0;  // bytes of the file read so far

  std::size_t firstSize_ = 0;  // bytes in the first piece before it is handed out
  // A compressed file's bytes not yet decompressed.
  std::unique_ptr<char[]> raw_;
  std::size_t rawSize_ = 0;
  std::string_view rawLeft_;
  bool rawEnded_ = false;
  std::unique_ptr<Decompressor> decompressor_;  // null for an uncompressed file
  std::string failure_;                         // the reading thread's reason
  bool failureOverLimit_ = false;

  // Two buffers go round: the reading thread fills one while the caller has the other.
  enum class State { Free, Full, Taken };
  struct Buffer {
    std::unique_ptr<char[]> Data;
    ReadAhead::State State = ReadAhead::State::Free;
    std::size_t Size = 0;
    bool Failed = false;  // reading failed; failure_ tells why
  };
  Buffer buffers_[2];
  int next_ = 0;        // the buffer the caller takes next
  bool ended_ = false;  // the end or a failure was handed out

  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> stopping_{false};
  std::string reason_;
  bool overLimit_ = false;
  std::thread thread_;
};

}  // namespace tessaline
