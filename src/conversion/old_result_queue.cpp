#include "conversion/old_result_queue.h"

#include <system_error>
#include <utility>

namespace tessaline {

OldResultQueue::OldResultQueue(std::size_t capacity, std::size_t threads)
    : capacity_(capacity == 0 ? 1 : capacity), threadCount_(threads == 0 ? 1 : threads) {
  pending_.reserve(capacity_);
}

OldResultQueue::~OldResultQueue() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The threads take what is queued before they end.
  for (std::thread& thread : threads_) thread.join();
}

void OldResultQueue::Hand(std::function<void()> release) {
  {
    std::unique_lock lock(mutex_);
    if (threads_.empty() && !stopping_) {
      try {
        for (std::size_t i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { Loop(); });
      } catch (const std::system_error&) {
        // Fewer threads than asked for, or none: then every release is taken here.
      }
    }
    if (!threads_.empty() && pending_.size() < capacity_) {
      pending_.push_back(std::move(release));
      const bool wake = pending_.size() == (capacity_ + 1) / 2;
      lock.unlock();
      if (wake) wake_.notify_all();
      return;
    }
  }
  release();
}

void OldResultQueue::Drain() {
  std::unique_lock lock(mutex_);
  ++draining_;
  wake_.notify_all();
  drained_.wait(lock, [this] { return pending_.empty() && busy_ == 0; });
  --draining_;
}

// Woken: there is enough to take, or a caller waits for the rest, or the end has come.
bool OldResultQueue::Ready() const {
  return stopping_ || (!pending_.empty() && (draining_ > 0 || pending_.size() >= (capacity_ + 1) / 2));
}

void OldResultQueue::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return Ready(); });
    // Once woken, a thread takes releases until none is left.
    while (!pending_.empty()) {
      std::function<void()> release = std::move(pending_.back());
      pending_.pop_back();
      ++busy_;
      lock.unlock();
      release();
      lock.lock();
      --busy_;
    }
    if (busy_ == 0) drained_.notify_all();
    if (stopping_) return;
  }
}

}  // namespace tessaline
