// Converting every job of a plan into its result file with a pool of workers.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/job_plan.h"
#include "cli/reporter.h"

namespace tessaline {

// Runs the plan's chains on up to commandLine.jobs threads and returns how many
// inputs failed (each already reported on its own line). written, when given,
// receives the path of every result written, in no particular order.
int RunToFiles(const JobPlan& plan, const CommandLine& commandLine, Reporter& reporter,
               std::vector<std::string>* written = nullptr);

// Flushes the file systems of the written results (--sync); each one that fails is
// reported on its own line. Returns the number of failures.
int FlushResults(const std::vector<std::string>& written, Reporter& reporter);

}  // namespace tessaline
