// Replaced results, let go of on threads of their own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tessaline {

// When a new result replaces an old one, the old file's blocks are freed as its last
// handle closes. For a small result that costs more than writing the new one: on a
// file system that tells the disk about every freed block, the closing thread waits
// for the disk each time. So the writer hands that last step over here and goes on
// with the next file. A few threads take the steps, since the disk serves several
// such requests at once as fast as one; they are woken once half the queue has
// filled, so that a small file does not cost a thread wake-up too. The queue is
// small: when it is full, the step is taken at once, on the caller's thread. A run
// calls Drain before it reports its end, so that its work is done when it says so.
class OldResultQueue {
 public:
  explicit OldResultQueue(std::size_t capacity = 64, std::size_t threads = 4);
  // Takes every step still queued, then ends the threads.
  ~OldResultQueue();
  OldResultQueue(const OldResultQueue&) = delete;
  OldResultQueue& operator=(const OldResultQueue&) = delete;

  // Queues release (closing an old result's last handle). Safe from any thread.
  void Hand(std::function<void()> release);
  // Returns once nothing is queued and nothing is being taken.
  void Drain();

 private:
  void Loop();
  bool Ready() const;

  const std::size_t capacity_;
  const std::size_t threadCount_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::vector<std::function<void()>> pending_;  // taken from the back
  std::size_t busy_ = 0;                        // releases being taken
  int draining_ = 0;                            // callers waiting in Drain
  bool stopping_ = false;
  std::vector<std::thread> threads_;  // started with the first release handed over
};

}  // namespace tessaline
