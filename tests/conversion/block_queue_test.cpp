#include "conversion/block_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace tessaline {
namespace {

// Each block carries its number; the consumer checks that every block arrives once,
// in order, whichever side runs ahead.
struct Pace {
  int ProducerSpin;
  int ConsumerSpin;
};

void Spin(int rounds) {
  for (int i = 0; i < rounds; ++i) std::atomic_signal_fence(std::memory_order_seq_cst);
}

class BlockQueueHandOver : public ::testing::TestWithParam<Pace> {};

TEST_P(BlockQueueHandOver, EveryBlockArrivesOnceInOrder) {
  constexpr int kBlocks = 2000;
  for (const std::size_t count : {1, 2, 4}) {
    BlockQueue queue(count, 16);
    std::vector<int> seen;
    std::thread consumer([&] {
      EventBlock block;
      while (queue.TakeFull(block)) {
        int number;
        std::memcpy(&number, block.Bytes.data(), sizeof number);
        seen.push_back(number);
        Spin(GetParam().ConsumerSpin);
        queue.GiveBack(std::move(block));
      }
    });
    for (int i = 0; i < kBlocks; ++i) {
      EventBlock block;
      ASSERT_TRUE(queue.TakeEmpty(block));
      std::memcpy(block.Bytes.data(), &i, sizeof i);
      block.Used = sizeof i;
      Spin(GetParam().ProducerSpin);
      queue.PushFull(std::move(block));
    }
    queue.Close();
    consumer.join();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kBlocks)) << count << " blocks";
    for (int i = 0; i < kBlocks; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
  }
}

INSTANTIATE_TEST_SUITE_P(Paces, BlockQueueHandOver, ::testing::Values(Pace{0, 0}, Pace{2000, 0}, Pace{0, 2000}));

TEST(BlockQueue, StopReleasesBothSides) {
  BlockQueue queue(2, 16);
  EventBlock a;
  EventBlock b;
  ASSERT_TRUE(queue.TakeEmpty(a));
  ASSERT_TRUE(queue.TakeEmpty(b));
  // The producer waits for a block that never comes back, the consumer for one that is
  // never filled: Stop ends both waits.
  std::thread producer([&] {
    EventBlock c;
    EXPECT_FALSE(queue.TakeEmpty(c));
  });
  std::thread consumer([&] {
    EventBlock d;
    EXPECT_FALSE(queue.TakeFull(d));
  });
  queue.Stop();
  producer.join();
  consumer.join();
}

}  // namespace
}  // namespace tessaline
