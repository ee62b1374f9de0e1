// The command line of tessaline-convert: what it asks for, and how it is read.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/flatten_options.h"

namespace tessaline {

// The folder pattern that takes every file (no --ext).
inline constexpr const char* kEveryFilePattern = "*.*";

struct CommandLine {
  std::vector<std::string> Paths;  // PATH arguments, in the order given
  std::string FilesFrom;           // --files-from FILE ("-" for standard input); empty: none
  bool FilesFromNull = false;      // -0: --files-from entries end with NUL, not a line end
  std::string OutputFolder;        // -o DIR; empty: beside each source
  FlattenOptions Flatten;
  OutputEncoding Encoding = OutputEncoding::SystemCodePage;
  std::string Pattern = kEveryFilePattern;  // file pattern for folder PATHs
  bool ToStdout = false;
  unsigned Jobs = 1;
  bool Quiet = false;
  bool Sync = false;  // flush the results' file systems before the exit
};

// Exit statuses of the tool.
inline constexpr int kExitConverted = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

struct ParsedCommandLine {
  bool Run = false;  // false: nothing more to do, exit with ExitCode
  int ExitCode = kExitConverted;
  tessaline::CommandLine CommandLine;
};

// Reads the arguments. Help and version go to out; usage errors go to err as one
// line and a hint, with exit status 2.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The two lines that report a usage error: the message, then where to find help.
std::string UsageErrorText(const std::string& message);

// The separator as typed, with "\t" standing for TAB and "\\" for one backslash.
std::string DecodeSeparator(std::string_view typed);

// The usage text printed by --help.
std::string UsageText();

}  // namespace tessaline
