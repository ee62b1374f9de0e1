// The core's folder scan alone: scan_core FOLDER PATTERN prints how many files the
// scan of FOLDER's tree with PATTERN added.
#include <cstdio>
#include <string>

#include "filelist/folder_scan.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scan_core FOLDER PATTERN\n");
    return 2;
  }
  long count = 0;
  tessaline::ScanFolderTree(argv[1], argv[2], [&count](const std::string&) { ++count; });
  std::printf("%ld\n", count);
  return 0;
}
