// Putting the results of a run on the disk before the run reports success. Results
// are not flushed one by one (that costs more than converting a small file); at the
// end of a run each file system that received one is flushed once instead.
#pragma once

#include <string>
#include <vector>

namespace tessaline {

struct FlushFailure {
  std::string folder;  // a folder on the file system that could not be flushed
  std::string reason;
};

// Flushes, once each, the file systems that hold the given files (the results of a
// run, in any order, repeats allowed). One failure for each file system that could
// not be flushed, or whose folder could not be reached any more.
std::vector<FlushFailure> FlushFileSystems(const std::vector<std::string>& files);

}  // namespace tessaline
