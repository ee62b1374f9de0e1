// What the tool says on standard error: one line per failure, the progress display.
#include <regex>

#include "cli/run_convert.h"

namespace tessaline::testing {
namespace {

struct FailureCase {
  std::string Name;
  std::string Content;  // of bad.xml
  std::string Pattern;  // the whole of standard error; BAD stands for the input path
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.Name; }

class FailureLine : public ::testing::TestWithParam<FailureCase> {};

// Three inputs with the bad one in the middle and two jobs. The run exits 1, and standard error
// must match the pattern as a whole, so it holds only that one failure line. The inputs on either
// side are still converted, and bad.txt keeps its old content, so a failed input does not touch
// its result.
TEST_P(FailureLine, OneLinePerFailureAndTheRunGoesOn) {
  TempFolder temp;
  WriteFile(temp / "1.xml", Record("1"));
  WriteFile(temp / "bad.xml", GetParam().Content);
  WriteFile(temp / "bad.txt", "old result");
  WriteFile(temp / "3.xml", Record("3"));

  const ChildRun run = RunConvert({"-j", "2", temp / "1.xml", temp / "bad.xml", temp / "3.xml"});
  EXPECT_EQ(run.ExitCode, 1);
  std::string pattern = GetParam().Pattern;
  // Only the first BAD in the pattern is replaced, and it is replaced by the input's path exactly
  // as it was given on the command line.
  pattern.replace(pattern.find("BAD"), 3, temp / "bad.xml");
  EXPECT_TRUE(std::regex_match(run.Err, std::regex(pattern))) << run.Err;
  EXPECT_EQ(ReadFile(temp / "1.txt"), RecordLine("1"));
  EXPECT_EQ(ReadFile(temp / "3.txt"), RecordLine("3"));
  EXPECT_EQ(ReadFile(temp / "bad.txt"), "old result");
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailureLine,
    ::testing::Values(FailureCase{"Mismatched", "<r>\n  <a>x</b>\n</r>\n", "BAD:2:[0-9]+: [^\n]+\n"},
                      FailureCase{"Truncated", "<r>\n<a>x</a>\n", "BAD:[0-9]+:[0-9]+: [^\n]+\n"},
                      FailureCase{"NotXml", "plain text\n", "BAD:1:[0-9]+: [^\n]+\n"},
                      FailureCase{"Empty", "", "BAD:[0-9]+:[0-9]+: [^\n]+\n|BAD: [^\n]+\n"}),
    [](const auto& info) { return info.param.Name; });

// Both paths fail to open. One names no file. The other goes through the regular file "plain" as
// if it were a folder. The regex needs the character after "path: " to be neither a colon nor a
// newline, so no line:column follows the path.
TEST(UnreadableFile, ReportedWithoutPosition) {
  TempFolder temp;
  WriteFile(temp / "plain", "not a folder");
  for (const std::string& path : {temp / "missing.xml", temp / "plain/inside.xml"}) {
    const ChildRun run = RunConvert({path});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(std::regex_match(run.Err, std::regex(path + ": [^:\n][^\n]*\n"))) << run.Err;
  }
}

// x.txt is a folder, so its result cannot be written. The single error line starts with the input
// path, then "cannot write" and the result path. The folder stays in place, and y is still
// converted. At the end the output folder holds only those two entries.
TEST(WriteFailure, NamesInputAndResult) {
  TempFolder temp;
  WriteFile(temp / "in/x.xml", Record("x"));
  WriteFile(temp / "in/y.xml", Record("y"));
  fs::create_directories(temp / "out/x.txt");  // a folder where the result should go

  const ChildRun run = RunConvert({"-o", temp / "out", temp / "in/x.xml", temp / "in/y.xml"});
  EXPECT_EQ(run.ExitCode, 1);
  const std::string expected = temp / "in/x.xml" + ": cannot write " + temp / "out/x.txt" + ": ";
  EXPECT_EQ(run.Err.rfind(expected, 0), 0u) << run.Err;
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  EXPECT_TRUE(fs::is_directory(temp / "out/x.txt"));
  EXPECT_EQ(ReadFile(temp / "out/y.txt"), RecordLine("y"));
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp / "out"), fs::directory_iterator()), 2);
}

// forkpty gives the child a 100-column terminal. With two inputs, the progress shows "2 of 2".
// With -q nothing at all reaches the terminal.
TEST(Progress, ShownOnATerminalUnlessQuiet) {
  TempFolder temp;
  WriteFile(temp / "a.xml", Record("a"));
  WriteFile(temp / "b.xml", Record("b"));

  ChildRun run = RunConvertOnTerminal({"-j", "1", "a.xml", "b.xml"}, temp.Path());
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Err.find("2 of 2"), std::string::npos) << run.Err;
  // The line is cleared at the end, so the shell prompt starts on a clean line.
  EXPECT_TRUE(run.Err.ends_with("\r\x1b[K")) << run.Err;

  run = RunConvertOnTerminal({"-q", "a.xml", "b.xml"}, temp.Path());
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "");
}

TEST(Progress, ErrorLinesStandAloneOnATerminal) {
  TempFolder temp;
  WriteFile(temp / "a.xml", "<a>");
  const ChildRun run = RunConvertOnTerminal({"a.xml"}, temp.Path());
  EXPECT_EQ(run.ExitCode, 1);
  // The terminal turns LF into CR LF; the error line starts at the left edge.
  EXPECT_TRUE(std::regex_search(run.Err, std::regex("(^|\r\x1b\\[K)a\\.xml:1:[0-9]+: "))) << run.Err;
}

// RunConvert connects pipes rather than a terminal, so a successful run writes nothing to standard
// error.
TEST(Progress, NothingOnAPipe) {
  TempFolder temp;
  WriteFile(temp / "a.xml", Record("a"));
  const ChildRun run = RunConvert({temp / "a.xml"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "");
}

}  // namespace
}  // namespace tessaline::testing
