// The W3C XML conformance suite through the command-line tool: one run over the whole
// selection, which reports exactly the documents that are not well-formed.
#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "cli/run_convert.h"
#include "support/conformance_suite.h"

namespace tessaline::testing {
namespace {

TEST(CliConformanceSuite, ReportsExactlyTheDocumentsThatAreNotWellFormed) {
  const std::vector<ConformanceCase> cases = ConformanceCases();
  ASSERT_FALSE(cases.empty());
  std::string list;
  for (const ConformanceCase& c : cases) list += c.path + "\n";
  RunSettings settings;
  settings.input = list;
  const ChildRun run = RunConvert({"--quiet", "--stdout", "--encoding", "utf-8", "--files-from", "-"}, settings);

  // One line per refused file: PATH:LINE:COLUMN: REASON.
  std::map<std::string, std::string> reported;
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(':');
    ASSERT_NE(colon, std::string::npos) << line;
    reported[line.substr(0, colon)] = line;
  }
  std::size_t refused = 0;
  for (const ConformanceCase& c : cases) {
    const auto report = reported.find(c.path);
    const bool mustAccept = c.wellFormed || !c.exception.empty();
    if (report == reported.end()) {
      EXPECT_TRUE(mustAccept) << c.id << " (" << c.path << ") is not well-formed but was converted";
      continue;
    }
    ++refused;
    EXPECT_FALSE(mustAccept) << c.id << " is well-formed but was refused: " << report->second;
    // The place of the error, then its reason.
    const std::string place = report->second.substr(c.path.size());
    EXPECT_TRUE(place.size() > 5 && place[0] == ':' && std::isdigit(static_cast<unsigned char>(place[1])))
        << report->second;
  }
  EXPECT_EQ(reported.size(), refused) << "reports for files that were not asked for:\n" << run.err;
  EXPECT_EQ(run.exitCode, refused > 0 ? 1 : 0);
  std::cout << "conformance suite: " << cases.size() - refused << " accepted, " << refused << " refused\n";
}

}  // namespace
}  // namespace tessaline::testing
