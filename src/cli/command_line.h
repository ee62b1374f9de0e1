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
  std::vector<std::string> paths;  // PATH arguments, in the order given
  std::string filesFrom;           // --files-from FILE ("-" for standard input); empty: none
  bool filesFromNull = false;      // -0: --files-from entries end with NUL, not a line end
  std::string outputFolder;        // -o DIR; empty: beside each source
  FlattenOptions flatten;
  OutputEncoding encoding = OutputEncoding::SystemCodePage;
  std::string pattern = kEveryFilePattern;  // file pattern for folder PATHs
  bool toStdout = false;
  unsigned jobs = 1;
  bool quiet = false;
  bool sync = false;               // flush the results' file systems before the exit
};

// Exit statuses of the tool.
inline constexpr int kExitConverted = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

struct ParsedCommandLine {
  bool run = false;    // false: nothing more to do, exit with exitCode
  int exitCode = kExitConverted;
  CommandLine commandLine;
};

// Reads the arguments. Help and version go to out; usage errors go to err as one
// line and a hint, with exit status 2.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err);

// The two lines that report a usage error: the message, then where to find help.
std::string UsageErrorText(const std::string& message);

// The separator as typed, with "\t" standing for TAB and "\\" for one backslash.
std::string DecodeSeparator(std::string_view typed);

// The usage text printed by --help.
std::string UsageText();

}  // namespace tessaline
