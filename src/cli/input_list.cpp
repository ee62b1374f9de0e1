#include "cli/input_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "filelist/folder_scan.h"
#include "platform/path_helpers.h"

namespace tessaline {
namespace {

void AddPathArgument(const std::string& typed, const CommandLine& commandLine,
                     Reporter& reporter, InputList& inputs) {
  const std::string path = WithNativeSeparators(typed);
  if (!FolderExists(path)) {
    inputs.files.push_back(path);
    return;
  }
  ScanFolderTree(
      path, commandLine.pattern, [&](const std::string& file) { inputs.files.push_back(file); },
      {},
      [&](int, const std::string& description) {
        reporter.Line(path + ": " + description);
        ++inputs.failures;
      });
}

void ReadPathLines(std::istream& in, const CommandLine& commandLine, Reporter& reporter,
                   InputList& inputs) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    AddPathArgument(line, commandLine, reporter, inputs);
  }
}

}  // namespace

InputList CollectInputs(const CommandLine& commandLine, Reporter& reporter) {
  InputList inputs;
  for (const std::string& path : commandLine.paths)
    AddPathArgument(path, commandLine, reporter, inputs);

  if (commandLine.filesFrom.empty()) return inputs;
  if (commandLine.filesFrom == "-") {
    ReadPathLines(std::cin, commandLine, reporter, inputs);
    return inputs;
  }
  if (FolderExists(commandLine.filesFrom)) {
    inputs.usageError = "cannot read " + commandLine.filesFrom + ": " + std::strerror(EISDIR);
    return inputs;
  }
  std::ifstream file(Utf8Path(commandLine.filesFrom), std::ios::binary);
  if (!file) {
    inputs.usageError = "cannot read " + commandLine.filesFrom + ": " + std::strerror(errno);
    return inputs;
  }
  ReadPathLines(file, commandLine, reporter, inputs);
  if (file.bad())
    inputs.usageError = "cannot read " + commandLine.filesFrom + ": " + std::strerror(errno);
  return inputs;
}

}  // namespace tessaline
