#include "conversion/walk_thread.h"

#include <utility>

namespace tessaline {
namespace {

// Small enough to stay in the processors' caches, big enough that handing a block
// over is rare; four of them let either side run a little ahead.
constexpr std::size_t kBlockSize = 128 * 1024;
constexpr std::size_t kBlockCount = 4;

}  // namespace

WalkThread::WalkThread(XmlEventHandler& nodes) : shaper_(nodes), queue_(kBlockCount, kBlockSize) {
  queue_.TakeEmpty(block_);
  thread_ = std::thread([this] { Run(); });
}

WalkThread::~WalkThread() { Stop(); }

void WalkThread::Run() {
  try {
    EventBlock block;
    while (queue_.TakeFull(block)) {
      ReplayEvents(block, shaper_, walkNames_);
      queue_.GiveBack(std::move(block));
    }
  } catch (...) {
    // Handed to the parsing thread by Finish, as if the walk had run there.
    failure_ = std::current_exception();
    queue_.Stop();
  }
}

void WalkThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void WalkThread::Finish() {
  if (!stopped_ && block_.Used > 0) queue_.PushFull(std::move(block_));
  block_ = {};
  queue_.Close();
  Join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WalkThread::Stop() {
  queue_.Stop();
  Join();
}

bool WalkThread::NextBlock(std::size_t size) {
  if (stopped_) return false;
  if (block_.Used > 0) queue_.PushFull(std::move(block_));
  block_ = {};
  if (!queue_.TakeEmpty(block_)) {
    stopped_ = true;
    return false;
  }
  // Only a name longer than a block needs more; the parser limits names.
  if (block_.Bytes.size() < size) block_.Bytes.resize(size);
  return true;
}

}  // namespace tessaline
