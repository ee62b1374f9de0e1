#include "cli/input_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "conversion/convert_file.h"
#include "conversion/decompressor.h"
#include "filelist/folder_scan.h"
#include "platform/file_system.h"
#include "platform/path_helpers.h"

namespace tessaline {
namespace {

// A collected folder as the user wrote it: without the separator the scan appended.
std::string ShownFolder(const std::string& folder) {
  return CollapseBackslashes(folder.substr(0, folder.size() - 1), kNativeStyle);
}

// With --ext, the scan takes every file and keeps those whose names match the pattern
// with or without a compression suffix ("*.xml" takes "a.xml.gz" too).
bool MatchesExtension(const std::string& file, const std::string& pattern) {
  const std::string name = FileNamePart(file);
  if (MatchesWildcard(name, pattern)) return true;
  const std::size_t suffix = CompressionSuffixLength(name);
  return suffix > 0 && MatchesWildcard(std::string_view(name).substr(0, name.size() - suffix), pattern);
}

void AddPathArgument(const std::string& typed, const CommandLine& commandLine, Reporter& reporter,
                     InputList& inputs) {
  const std::string path = WithNativeSeparators(typed);
  // "-" is standard input, even where a folder of that name exists ("./-" names it).
  if (path == kStandardInputPath || !FolderExists(path)) {
    inputs.Files.push_back(path);
    return;
  }
  const bool everyFile = commandLine.Pattern == kEveryFilePattern;
  // A folder that can't be listed is a failure: a script must not take a tree it
  // could not read for a converted one.
  ScanFolderTree(
      path, kEveryFilePattern,
      [&](const std::string& file) {
        if (everyFile || MatchesExtension(file, commandLine.Pattern)) inputs.Files.push_back(file);
      },
      {},
      [&](int, const std::string& description) {
        reporter.Line(path + ": " + description);
        ++inputs.Failures;
      },
      {},
      [&](const std::string& folder, const std::string& description) {
        reporter.Line(ShownFolder(folder) + ": cannot list folder: " + description);
        ++inputs.Failures;
      });
}

// Line ends: LF, with a CR before it dropped. NUL ends (-0): the entry as it stands,
// since a file name may hold CR, LF or anything else but NUL.
void ReadPathLines(std::istream& in, const CommandLine& commandLine, Reporter& reporter, InputList& inputs) {
  const char end = commandLine.FilesFromNull ? '\0' : '\n';
  std::string line;
  while (std::getline(in, line, end)) {
    if (!commandLine.FilesFromNull && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // Only the PATH argument "-" is standard input; a listed "-" is the file of that name.
    if (line == kStandardInputPath) line = std::string(".") + PathSeparator() + line;
    AddPathArgument(line, commandLine, reporter, inputs);
  }
}

}  // namespace

InputList CollectInputs(const CommandLine& commandLine, Reporter& reporter) {
  InputList inputs;
  for (const std::string& path : commandLine.Paths) AddPathArgument(path, commandLine, reporter, inputs);

  if (commandLine.FilesFrom.empty()) return inputs;
  if (commandLine.FilesFrom == "-") {
    ReadPathLines(std::cin, commandLine, reporter, inputs);
    return inputs;
  }
  if (FolderExists(commandLine.FilesFrom)) {
    inputs.UsageError = "cannot read " + commandLine.FilesFrom + ": " + std::strerror(EISDIR);
    return inputs;
  }
  std::ifstream file(Utf8Path(commandLine.FilesFrom), std::ios::binary);
  if (!file) {
    inputs.UsageError = "cannot read " + commandLine.FilesFrom + ": " + std::strerror(errno);
    return inputs;
  }
  ReadPathLines(file, commandLine, reporter, inputs);
  if (file.bad()) inputs.UsageError = "cannot read " + commandLine.FilesFrom + ": " + std::strerror(errno);
  return inputs;
}

}  // namespace tessaline
