// Writes a big result's full buffers on a thread of their own, so that copying them
// into the system's cache overlaps with making the next one instead of falling on the
// converting thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tessaline {

class WriteBehind {
 public:
  // write: writes one piece at the file's end; returns why it failed, or nothing.
  using WriteFunction = std::function<std::string(std::string_view)>;

  explicit WriteBehind(WriteFunction write);
  // Waits for the piece being written.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Waits until the piece handed before is written, then takes buffer's content to
  // write; buffer comes back empty. Returns why an earlier write failed, or nothing;
  // after a failure nothing more is written.
  std::string Hand(std::string& buffer);
  // Waits until the piece handed last is written; why any write failed, or nothing.
  std::string Finish();

 private:
  void Run();

  WriteFunction write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string piece_;     // the writing thread's while pending_
  bool pending_ = false;  // piece_ is waiting to be written or being written
  bool stopping_ = false;
  std::string failure_;
  std::thread thread_;
};

}  // namespace tessaline
