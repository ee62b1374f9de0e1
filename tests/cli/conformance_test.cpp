// The W3C XML conformance suite through the command-line tool: one run over the whole
// selection, which reports exactly the documents that are not well-formed.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "cli/convert_program.h"
#include "support/child_process.h"
#include "support/conformance_suite.h"
#include "support/temp_tree.h"
#include "support/write_text_file.h"

namespace tessaline::testing {
namespace {

// The path a report line is about: the longest of the asked-for paths that the line
// starts with, followed by a colon (a Windows path has a colon of its own after its
// drive letter).
std::string ReportedPath(const std::string& line, const std::set<std::string>& paths) {
  std::string found;
  for (std::size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1)) {
    if (paths.count(line.substr(0, colon)) != 0) found = line.substr(0, colon);
  }
  return found;
}

TEST(CliConformanceSuite, ReportsExactlyTheDocumentsThatAreNotWellFormed) {
  const std::vector<ConformanceCase> cases = ConformanceCases();
  ASSERT_FALSE(cases.empty());
  std::string list;
  std::set<std::string> paths;
  for (const ConformanceCase& c : cases) {
    list += c.Path + "\n";
    paths.insert(c.Path);
  }
  TempTree tree;
  const std::string listFile = tree.Path("list.txt");
  ASSERT_TRUE(WriteTextFile(list, listFile, OutputEncoding::Utf8).Ok);
  const ChildOutcome run =
      RunProgram({ConvertProgram(), "--quiet", "--stdout", "--encoding", "utf-8", "--files-from", listFile},
                 std::chrono::seconds(600));
  ASSERT_FALSE(run.TimedOut);

  // One line per refused file: PATH:LINE:COLUMN: REASON.
  std::map<std::string, std::string> reported;
  std::istringstream lines(run.Err);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string path = ReportedPath(line, paths);
    ASSERT_FALSE(path.empty()) << "a report for a file that was not asked for: " << line;
    reported[path] = line;
  }
  std::size_t refused = 0;
  for (const ConformanceCase& c : cases) {
    const auto report = reported.find(c.Path);
    const bool mustAccept = c.WellFormed || !c.Exception.empty();
    if (report == reported.end()) {
      EXPECT_TRUE(mustAccept) << c.Id << " (" << c.Path << ") is not well-formed but was converted";
      continue;
    }
    ++refused;
    EXPECT_FALSE(mustAccept) << c.Id << " is well-formed but was refused: " << report->second;
    // The place of the error, then its reason.
    const std::string place = report->second.substr(c.Path.size());
    EXPECT_TRUE(place.size() > 5 && place[0] == ':' && std::isdigit(static_cast<unsigned char>(place[1])))
        << report->second;
  }
  EXPECT_EQ(run.ExitCode, refused > 0 ? 1 : 0);
  std::cout << "conformance suite: " << cases.size() - refused << " accepted, " << refused << " refused\n";
}

}  // namespace
}  // namespace tessaline::testing
