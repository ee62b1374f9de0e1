// The input files of one run: the PATH arguments and the --files-from lines, with
// every folder replaced by the files its scan finds.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/reporter.h"

namespace tessaline {

struct InputList {
  std::vector<std::string> Files;  // in input order
  int Failures = 0;                // folder-scan failures, already reported
  std::string UsageError;          // non-empty: --files-from could not be read
};

// PATH arguments first, then the --files-from lines (one PATH a line, CR LF accepted,
// empty lines skipped; with -0 one PATH per NUL-ended entry, empty entries skipped). A file PATH is kept as given; a folder PATH is scanned with
// the command line's pattern.
InputList CollectInputs(const CommandLine& commandLine, Reporter& reporter);

}  // namespace tessaline
