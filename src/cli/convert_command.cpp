#include "cli/convert_command.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/file_runner.h"
#include "cli/input_list.h"
#include "cli/interruption.h"
#include "cli/job_plan.h"
#include "cli/reporter.h"
#include "cli/stdout_runner.h"
#include "conversion/convert_file.h"

namespace tessaline {

int RunConvertCommand(int argc, const char* const* argv) {
  // A closed pipe shows up as EPIPE from a write and ends the run quietly.
  IgnoreBrokenPipes();

  ParsedCommandLine parsed = ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (!parsed.Run) return parsed.ExitCode;
  const CommandLine& commandLine = parsed.CommandLine;

  // Progress goes to a terminal, and not to the one the results are printed on.
  const bool showProgress = !commandLine.Quiet && IsTerminal(kStandardError) &&
                            !(commandLine.ToStdout && IsTerminal(kStandardOutput));
  Reporter reporter(kStandardError, showProgress);
  CatchInterruptions();

  InputList inputs = CollectInputs(commandLine, reporter);
  if (!inputs.UsageError.empty()) {
    std::string text = UsageErrorText(inputs.UsageError);
    text.pop_back();
    reporter.Line(text);
    return kExitUsage;
  }
  reporter.SetTotal(inputs.Files.size());

  int failures = inputs.Failures;
  if (commandLine.ToStdout) {
    std::cout.flush();
    const StdoutOutcome outcome =
        RunToStdout(PlanToStdout(std::move(inputs.Files)), commandLine, reporter, kStandardOutput);
    failures += outcome.Failures;
  } else {
    // Standard input has no name to give a result file: its result goes to standard
    // output, after the files' results are written.
    const auto standardInput = std::find(inputs.Files.begin(), inputs.Files.end(), kStandardInputPath);
    const bool readStandardInput = standardInput != inputs.Files.end();
    if (readStandardInput) inputs.Files.erase(standardInput);
    std::vector<std::string> written;
    failures += RunToFiles(PlanToFiles(std::move(inputs.Files), commandLine.OutputFolder), commandLine, reporter,
                           commandLine.Sync ? &written : nullptr);
    // With --sync, exit status 0 means the results are on the disk.
    if (commandLine.Sync && !StopFlag()) failures += FlushResults(written, reporter);
    if (readStandardInput && !StopFlag()) {
      std::cout.flush();
      failures +=
          RunToStdout(PlanToStdout({kStandardInputPath}), commandLine, reporter, kStandardOutput).Failures;
    }
  }
  reporter.Close();
  EndIfInterrupted();
  return failures == 0 ? kExitConverted : kExitSomeFailed;
}

}  // namespace tessaline
