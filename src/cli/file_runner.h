// Converting every job of a plan into its result file with a pool of workers.
#pragma once

#include "cli/command_line.h"
#include "cli/job_plan.h"
#include "cli/reporter.h"

namespace tessaline {

// Runs the plan's chains on up to commandLine.jobs threads and returns how many
// inputs failed (each already reported on its own line).
int RunToFiles(const JobPlan& plan, const CommandLine& commandLine, Reporter& reporter);

}  // namespace tessaline
