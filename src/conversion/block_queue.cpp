#include "conversion/block_queue.h"

#include <utility>

namespace tessaline {

BlockQueue::BlockQueue(std::size_t blockCount, std::size_t blockSize) {
  for (std::size_t i = 0; i < blockCount; ++i) {
    EventBlock block;
    block.bytes.resize(blockSize);
    empty_.push_back(std::move(block));
  }
}

bool BlockQueue::TakeEmpty(EventBlock& block) {
  std::unique_lock lock(mutex_);
  emptyReady_.wait(lock, [this] { return stopped_ || !empty_.empty(); });
  if (stopped_) return false;
  block = std::move(empty_.front());
  empty_.pop_front();
  block.used = 0;
  return true;
}

void BlockQueue::PushFull(EventBlock&& block) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    full_.push_back(std::move(block));
  }
  fullReady_.notify_one();
}

void BlockQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  fullReady_.notify_one();
}

bool BlockQueue::TakeFull(EventBlock& block) {
  std::unique_lock lock(mutex_);
  fullReady_.wait(lock, [this] { return stopped_ || closed_ || !full_.empty(); });
  if (stopped_ || full_.empty()) return false;
  block = std::move(full_.front());
  full_.pop_front();
  return true;
}

void BlockQueue::GiveBack(EventBlock&& block) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    empty_.push_back(std::move(block));
  }
  emptyReady_.notify_one();
}

void BlockQueue::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    full_.clear();
    empty_.clear();
  }
  emptyReady_.notify_all();
  fullReady_.notify_all();
}

}  // namespace tessaline
