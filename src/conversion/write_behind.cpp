/*
 * Hands one piece at a time between the caller and a writer thread under one mutex. Hand waits for
 * pending_ to clear, swaps the buffer in and sets pending_. Run writes outside the lock, keeps
 * only the first failure and clears pending_. Finish and the destructor wait the same way.
 */
#include "conversion/write_behind.h"

#include <utility>

namespace tessaline {

WriteBehind::WriteBehind(WriteFunction write) : write_(std::move(write)), thread_([this] { Run(); }) {}

WriteBehind::~WriteBehind() {
  {
    std::unique_lock lock(mutex_);
    // Waiting here first means a handed piece is written before the thread is told to stop.
    changed_.wait(lock, [this] { return !pending_; });
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::string WriteBehind::Hand(std::string& buffer) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_; });
  if (!failure_.empty()) {
    buffer.clear();
    return failure_;
  }
  // The piece written last is done with: its memory holds the next one.
  piece_.clear();
  piece_.swap(buffer);
  pending_ = true;
  lock.unlock();
  changed_.notify_all();
  return {};
}

std::string WriteBehind::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_; });
  return failure_;
}

void WriteBehind::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stopping_; });
    // Reached with stopping_ set only once nothing is pending.
    if (!pending_) return;
    lock.unlock();
    std::string failure = write_(piece_);
    lock.lock();
    if (failure_.empty()) failure_ = std::move(failure);
    pending_ = false;
    changed_.notify_all();
  }
}

}  // namespace tessaline
