// A bounded hand-over of event blocks from one thread to another. A fixed set of
// blocks goes round between the two sides, so memory stays the same however long the
// document is, and the side that runs ahead waits for the other.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "conversion/event_block.h"

namespace tessaline {

class BlockQueue {
 public:
  BlockQueue(std::size_t blockCount, std::size_t blockSize);

  // Producer: a block to fill, waiting while every block is in use. False once the
  // queue was stopped.
  bool TakeEmpty(EventBlock& block);
  // Producer: hands a filled block over.
  void PushFull(EventBlock&& block);
  // Producer: no more blocks will come.
  void Close();

  // Consumer: the next filled block, waiting for one. False at the end (closed and
  // drained) or once stopped.
  bool TakeFull(EventBlock& block);
  // Consumer: returns a block once it has been replayed.
  void GiveBack(EventBlock&& block);

  // Either side: both sides stop waiting and get nothing more.
  void Stop();

 private:
  std::mutex mutex_;
  std::condition_variable emptyReady_;
  std::condition_variable fullReady_;
  std::deque<EventBlock> empty_;
  std::deque<EventBlock> full_;
  bool closed_ = false;
  bool stopped_ = false;
  // The consumer sleeps until this many blocks are full (or every one is, or the
  // queue closes): waking a thread costs the side that wakes it, so it is done once
  // for several blocks instead of for each.
  std::size_t wakeAt_;
  bool consumerWaiting_ = false;
};

}  // namespace tessaline
