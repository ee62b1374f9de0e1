// Converting every job of a plan onto standard output, in input order.
#pragma once

#include "cli/command_line.h"
#include "cli/job_plan.h"
#include "cli/reporter.h"

namespace tessaline {

struct StdoutOutcome {
  int Failures = 0;  // inputs that failed, each reported on its own line
};

// Workers convert ahead of the writer by at most a few files, so memory holds only
// those few results; a large result is spooled through a temporary file instead.
StdoutOutcome RunToStdout(const JobPlan& plan, const CommandLine& commandLine, Reporter& reporter, int outFd);

}  // namespace tessaline
