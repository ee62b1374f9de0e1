// The conversions of one run and the order constraints between them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tessaline {

struct Job {
  std::string Input;
  std::string Result;  // empty when results go to standard output
};

struct JobPlan {
  std::vector<Job> Jobs;  // in input order
  // Jobs that touch the same file (the same result, or one's result is another's
  // input) form one chain, run in input order by one worker, so the later input
  // wins whatever the number of workers. Chains are ordered by their first job.
  std::vector<std::vector<std::size_t>> Chains;
};

// One job per input; result paths as the desktop program names them, in
// outputFolder when it is not empty, else beside each source.
JobPlan PlanToFiles(std::vector<std::string> inputs, const std::string& outputFolder);

// One job per input, one chain per job: nothing is written, so nothing collides.
JobPlan PlanToStdout(std::vector<std::string> inputs);

}  // namespace tessaline
