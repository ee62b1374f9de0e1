// The queue that lets go of replaced results on a thread of its own.
#include "conversion/old_result_queue.h"
#include "conversion/thread_group.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tessaline {
namespace {

// Every release taken, with the thread that took it.
class Taken {
 public:
  std::function<void()> Release() {
    return [this] {
      const std::lock_guard lock(mutex_);
      threads_.push_back(std::this_thread::get_id());
    };
  }
  std::vector<std::thread::id> Threads() {
    const std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::thread::id> threads_;
};

TEST(OldResultQueueTest, ReleasesAreTakenOffTheCallersThreadAndDrainWaitsForThem) {
  Taken taken;
  OldResultQueue queue(2, 1);
  std::promise<void> started;
  std::promise<void> go;
  std::shared_future<void> held = go.get_future().share();
  // The first release holds the queue's thread, so the next ones stay queued.
  queue.Hand([&started, held] {
    started.set_value();
    held.wait();
  });
  started.get_future().wait();
  queue.Hand(taken.Release());
  queue.Hand(taken.Release());
  EXPECT_TRUE(taken.Threads().empty());

  // The queue is full: this one is taken at once, here.
  queue.Hand(taken.Release());
  ASSERT_EQ(taken.Threads().size(), 1u);
  EXPECT_EQ(taken.Threads()[0], std::this_thread::get_id());

  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    go.set_value();
  });
  queue.Drain();
  const std::vector<std::thread::id> threads = taken.Threads();
  ASSERT_EQ(threads.size(), 3u);
  for (std::size_t i = 1; i < threads.size(); ++i) EXPECT_NE(threads[i], std::this_thread::get_id());
  opener.join();
}

// Fewer than wake the thread on their own.
TEST(OldResultQueueTest, DrainTakesAFewQueuedReleases) {
  Taken taken;
  OldResultQueue queue(64);
  for (int i = 0; i < 3; ++i) queue.Hand(taken.Release());
  queue.Drain();
  EXPECT_EQ(taken.Threads().size(), 3u);
}

// The disk serves several releases at once: they are taken side by side. Each of
// these waits until all four have started.
TEST(OldResultQueueTest, ReleasesAreTakenSideBySide) {
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  int together = 0;
  OldResultQueue queue(8, 4);
  for (int i = 0; i < 4; ++i) {
    queue.Hand([&] {
      std::unique_lock lock(mutex);
      ++started;
      changed.notify_all();
      if (changed.wait_for(lock, std::chrono::seconds(10), [&] { return started == 4; })) ++together;
    });
  }
  queue.Drain();
  EXPECT_EQ(together, 4);
}

TEST(OldResultQueueTest, EndingTheQueueTakesWhatIsStillQueued) {
  Taken taken;
  {
    OldResultQueue queue;
    for (int i = 0; i < 20; ++i) queue.Hand(taken.Release());
  }
  EXPECT_EQ(taken.Threads().size(), 20u);
}

// Several converting threads at once, as with more than one worker.
TEST(OldResultQueueTest, ReleasesFromSeveralThreadsAreEachTakenOnce) {
  std::atomic<int> count{0};
  OldResultQueue queue(8);
  {
    ThreadGroup threads;
    for (int t = 0; t < 4; ++t)
      threads.Start([&] {
        for (int i = 0; i < 500; ++i) queue.Hand([&] { ++count; });
      });
  }
  queue.Drain();
  EXPECT_EQ(count.load(), 2000);
}

TEST(OldResultQueueTest, DrainWithNothingHandedReturns) {
  OldResultQueue queue;
  queue.Drain();
  SUCCEED();
}

}  // namespace
}  // namespace tessaline
