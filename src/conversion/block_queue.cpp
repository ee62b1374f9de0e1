#include "conversion/block_queue.h"

#include <utility>

namespace tessaline {

BlockQueue::BlockQueue(std::size_t blockCount, std::size_t blockSize)
    : wakeAt_(blockCount > 1 ? blockCount / 2 : 1) {
  for (std::size_t i = 0; i < blockCount; ++i) {
    EventBlock block;
    block.Bytes.resize(blockSize);
    empty_.push_back(std::move(block));
  }
}

bool BlockQueue::TakeEmpty(EventBlock& block) {
  std::unique_lock lock(mutex_);
  if (empty_.empty() && consumerWaiting_) {
    // Every block is full: the consumer is woken now, whatever wakeAt_ says.
    fullReady_.notify_one();
  }
  emptyReady_.wait(lock, [this] { return stopped_ || !empty_.empty(); });
  if (stopped_) return false;
  block = std::move(empty_.front());
  empty_.pop_front();
  block.Used = 0;
  return true;
}

void BlockQueue::PushFull(EventBlock&& block) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    full_.push_back(std::move(block));
    wake = consumerWaiting_ && full_.size() >= wakeAt_;
  }
  if (wake) fullReady_.notify_one();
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
  // Once woken, it takes every full block there is before it waits again.
  if (!stopped_ && !closed_ && full_.empty()) {
    consumerWaiting_ = true;
    fullReady_.wait(lock, [this] {
      return stopped_ || closed_ || full_.size() >= wakeAt_ || (!full_.empty() && empty_.empty());
    });
    consumerWaiting_ = false;
  }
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
