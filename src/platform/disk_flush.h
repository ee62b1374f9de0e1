// Putting the results of a run on the disk before the run reports success. Results
// are not flushed one by one as they are made (that costs more than converting a small
// file); at the end of a run each file system that received one is flushed once
// instead, or, on a system that can't flush a file system as a whole, each result and
// its folder.
#pragma once

#include <string>
#include <vector>

namespace tessaline {

struct FlushFailure {
  std::string Folder;  // a folder on the file system that could not be flushed
  std::string Reason;
};

// Flushes, once each, the file systems that hold the given files (the results of a
// run, in any order, repeats allowed), or the files and their folders. One failure for
// each file system (or folder) that could not be flushed, or whose folder could not
// be reached any more. A result removed since it was written is not a failure.
std::vector<FlushFailure> FlushFileSystems(const std::vector<std::string>& files);

}  // namespace tessaline
