// The reader's guard against entity expansion. Content that entity references produce,
// beyond what the document itself holds, is limited: at most ten times the document
// and never less than 10 MiB. The library's own guard misses a big entity referenced
// many times when no tree is built.
#pragma once

#include <cstddef>

namespace tessaline {

class EntityGuard {
 public:
  // Counts what an entity's replacement text produced (size bytes, or one event);
  // documentBytes is how much of the document has been read. False once that is too
  // much.
  bool Add(std::size_t size, std::size_t documentBytes) {
    expansion_ += size + kEventCost;
    return !(expansion_ > kFloor && expansion_ / kFactor > documentBytes);
  }

 private:
  static constexpr std::size_t kFloor = 10 << 20;
  static constexpr std::size_t kFactor = 10;
  // What an event from an entity counts beyond its bytes, so that empty ones add up too.
  static constexpr std::size_t kEventCost = 10;

  std::size_t expansion_ = 0;
};

}  // namespace tessaline
