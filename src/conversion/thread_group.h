#pragma once

#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

namespace tessaline {

// Threads that are joined when the group is cleared or ends, also when an exception
// leaves the scope half way through starting them. std::jthread does the same, but
// libc++ 14 offers it only as an experimental feature.
class ThreadGroup {
 public:
  ThreadGroup() = default;
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;
  ~ThreadGroup() { JoinAll(); }

  void Reserve(std::size_t count) { threads_.reserve(count); }

  template <typename Function>
  void Start(Function&& function) {
    threads_.emplace_back(std::forward<Function>(function));
  }

  // Waits for every thread started so far.
  void JoinAll() {
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
    threads_.clear();
  }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace tessaline
