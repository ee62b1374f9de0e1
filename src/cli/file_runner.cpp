/*
 * Runs file-writing conversions on a pool of workers that take whole chains from a shared atomic
 * counter, so each chain's jobs run in order on one thread. The workers share the stop flag, a
 * failure count, a queue of replaced results that is drained after the work ends, and, under a
 * mutex, the list of written paths for --sync. FlushResults then flushes those paths' file systems
 * and counts each failure.
 */
#include "cli/file_runner.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "cli/interruption.h"
#include "conversion/convert_file.h"
#include "conversion/old_result_queue.h"
#include "conversion/thread_group.h"
#include "platform/disk_flush.h"

namespace tessaline {

int RunToFiles(const JobPlan& plan, const CommandLine& commandLine, Reporter& reporter,
               std::vector<std::string>* written) {
  std::atomic<std::size_t> nextChain{0};
  std::atomic<int> failures{0};
  std::mutex writtenMutex;
  OldResultQueue oldResults;

  std::atomic<bool>& stop = StopFlag();

  auto work = [&] {
    // Each fetch-and-increment hands out a chain index once; a worker ends when the index passes
    // the last chain.
    for (std::size_t c = nextChain++; c < plan.Chains.size(); c = nextChain++) {
      for (const std::size_t index : plan.Chains[c]) {
        // The stop flag is checked before each job; the conversion in progress sees it through
        // Cancel.
        if (stop) return;
        const Job& job = plan.Jobs[index];
        reporter.Started(job.Input);
        const ConvertResult result = ConvertFile({.InputPath = job.Input,
                                                  .OutputPath = job.Result,
                                                  .Flatten = commandLine.Flatten,
                                                  .Encoding = commandLine.Encoding,
                                                  .Cancel = &stop,
                                                  .OldResults = &oldResults});
        // A cancelled conversion is neither counted as failed nor reported as finished; the worker
        // just ends.
        if (result.Status == ConvertStatus::Cancelled) return;
        if (!result.Ok()) {
          reporter.Line(FailureLine(job.Input, job.Result, result));
          ++failures;
        } else if (written != nullptr) {
          const std::lock_guard lock(writtenMutex);
          written->push_back(job.Result);
        }
        reporter.Finished();
      }
    }
  };

  // A Jobs value of 0 counts as one worker, and there are never more workers than chains; with one
  // worker the work runs on this thread.
  const std::size_t workers = std::min<std::size_t>(std::max(1u, commandLine.Jobs), plan.Chains.size());
  if (workers <= 1) {
    work();
  } else {
    ThreadGroup threads;
    threads.Reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) threads.Start(work);
  }
  // The replaced results are gone before the run ends.
  oldResults.Drain();
  return failures;
}

int FlushResults(const std::vector<std::string>& written, Reporter& reporter) {
  const std::vector<FlushFailure> failures = FlushFileSystems(written);
  for (const FlushFailure& failure : failures)
    reporter.Line(failure.Folder + ": cannot flush to disk: " + failure.Reason);
  return static_cast<int>(failures.size());
}

}  // namespace tessaline
