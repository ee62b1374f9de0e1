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
  if (!parsed.run) return parsed.exitCode;
  const CommandLine& commandLine = parsed.commandLine;

  // Progress goes to a terminal, and not to the one the results are printed on.
  const bool showProgress = !commandLine.quiet && IsTerminal(kStandardError) &&
                            !(commandLine.toStdout && IsTerminal(kStandardOutput));
  Reporter reporter(kStandardError, showProgress);
  CatchInterruptions();

  InputList inputs = CollectInputs(commandLine, reporter);
  if (!inputs.usageError.empty()) {
    std::string text = UsageErrorText(inputs.usageError);
    text.pop_back();
    reporter.Line(text);
    return kExitUsage;
  }
  reporter.SetTotal(inputs.files.size());

  int failures = inputs.failures;
  if (commandLine.toStdout) {
    std::cout.flush();
    const StdoutOutcome outcome =
        RunToStdout(PlanToStdout(std::move(inputs.files)), commandLine, reporter, kStandardOutput);
    failures += outcome.failures;
  } else {
    // Standard input has no name to give a result file: its result goes to standard
    // output, after the files' results are written.
    const auto standardInput = std::find(inputs.files.begin(), inputs.files.end(), kStandardInputPath);
    const bool readStandardInput = standardInput != inputs.files.end();
    if (readStandardInput) inputs.files.erase(standardInput);
    std::vector<std::string> written;
    failures += RunToFiles(PlanToFiles(std::move(inputs.files), commandLine.outputFolder),
                           commandLine, reporter, commandLine.sync ? &written : nullptr);
    // With --sync, exit status 0 means the results are on the disk.
    if (commandLine.sync && !StopFlag()) failures += FlushResults(written, reporter);
    if (readStandardInput && !StopFlag()) {
      std::cout.flush();
      failures += RunToStdout(PlanToStdout({kStandardInputPath}), commandLine, reporter, kStandardOutput).failures;
    }
  }
  reporter.Close();
  EndIfInterrupted();
  return failures == 0 ? kExitConverted : kExitSomeFailed;
}

}  // namespace tessaline
