// --stdout: results on standard output in input order; a closed pipe ends quietly.
#include "cli/run_convert.h"

namespace tessaline::testing {
namespace {

// A document of many records whose every line ends with its own tag.
std::string Records(const std::string& tag, int count) {
  std::string doc = "<r>\n";
  for (int k = 0; k < count; ++k) doc += "  <v>" + tag + "</v>\n";
  return doc + "</r>\n";
}

std::string RecordLines(const std::string& tag, int count) {
  std::string lines;
  for (int k = 0; k < count; ++k) lines += RecordLine(tag);
  return lines;
}

TEST(StdoutOrder, FollowsInputOrderWithManyJobs) {
  TempFolder temp;
  std::vector<std::string> args = {"--stdout", "-j", "4"};
  std::string expected;
  for (int i = 0; i < 24; ++i) {
    // Sizes vary a lot so that workers finish out of order.
    const int count = (i % 3 == 0) ? 20000 : 1 + i;
    const std::string tag = "f" + std::to_string(i);
    WriteFile(temp / (tag + ".xml"), Records(tag, count));
    args.push_back(temp / (tag + ".xml"));
    expected += RecordLines(tag, count);
  }
  const ChildRun run = RunConvert(args);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_TRUE(run.Out == expected) << "output differs from the inputs in order";
  // Nothing is written beside the inputs.
  EXPECT_FALSE(fs::exists(temp / "f0.txt"));
}

TEST(StdoutOrder, FailureIsReportedInPlaceAndTheRestFollows) {
  TempFolder temp;
  WriteFile(temp / "1.xml", Record("1"));
  WriteFile(temp / "2.xml", "<r>\n  <v>2</v>\n");
  WriteFile(temp / "3.xml", Record("3"));
  const ChildRun run =
      RunConvert({"--stdout", "-j", "2", temp / "1.xml", temp / "2.xml", temp / "missing.xml", temp / "3.xml"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, RecordLine("1") + RecordLine("3"));
  const auto second = run.Err.find(temp / "2.xml" + ":");
  const auto missing = run.Err.find(temp / "missing.xml" + ": ");
  EXPECT_NE(second, std::string::npos) << run.Err;
  EXPECT_NE(missing, std::string::npos) << run.Err;
  EXPECT_LT(second, missing) << run.Err;
}

TEST(StdoutOrder, LargeResultIsStreamedWhole) {
  // Far above the size that goes through a temporary file instead of memory.
  TempFolder temp;
  const int count = 700000;  // about 9.8 MB of input
  WriteFile(temp / "big.xml", Records("big", count));
  WriteFile(temp / "small.xml", Record("small"));
  const ChildRun run =
      RunConvert({"--stdout", "-j", "2", temp / "small.xml", temp / "big.xml", temp / "small.xml"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_TRUE(run.Out == RecordLine("small") + RecordLines("big", count) + RecordLine("small"))
      << "size " << run.Out.size();
}

// -H: every line starts with the input's path as the command line or the folder scan
// gives it, a field of its own under --csv, encoded as the data is.
struct FileNameCase {
  std::string Name;
  std::vector<std::string> Options;
  std::string File;   // made in the test folder
  std::string Given;  // the PATH argument, relative to the test folder
  std::string Document;
  std::string Expected;  // "{P}" stands for the path the line starts with
  int ExitCode = 0;
  std::string Error{};  // part of standard error; empty: nothing there
};

void PrintTo(const FileNameCase& c, std::ostream* os) { *os << c.Name; }

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

class FileNames : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(FileNames, StartEveryLine) {
  const FileNameCase& c = GetParam();
  TempFolder temp;
  WriteFile(temp / c.File, c.Document);
  std::vector<std::string> args = c.Options;
  args.push_back(c.Given);
  RunSettings settings;
  settings.Folder = temp.Path();
  const ChildRun run = RunConvert(args, settings);
  EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
  if (c.Error.empty()) {
    EXPECT_EQ(run.Err, "");
  } else {
    EXPECT_NE(run.Err.find(c.Error), std::string::npos) << run.Err;
  }
  EXPECT_TRUE(run.Out == c.Expected) << run.Out.substr(0, 500);
}

const std::string kSmall = "<r><v>1</v><w/></r>";

INSTANTIATE_TEST_SUITE_P(
    WithFileName, FileNames,
    ::testing::Values(
        FileNameCase{
            "AsGiven", {"--stdout", "-H"}, "in/a.xml", "in/a.xml", kSmall, "in/a.xml,r,v,1\r\nin/a.xml,r,w,\r\n"},
        FileNameCase{"AsTheFolderScanGivesIt",
                     {"--stdout", "--with-filename", "--no-tags"},
                     "in/sub/a.xml",
                     "./in",
                     kSmall,
                     "./in/sub/a.xml,1\r\n./in/sub/a.xml,v,w,\r\n"},
        FileNameCase{"SeparatorAfterIt",
                     {"--stdout", "-H", "-s", "\\t", "--no-data"},
                     "a.xml",
                     "a.xml",
                     "<r><v>1</v></r>",
                     "a.xml\tr\tv\r\n"},
        FileNameCase{"CsvQuotesIt",
                     {"--stdout", "-H", "--csv"},
                     "say \"a,b\".xml",
                     "say \"a,b\".xml",
                     "<r>x</r>",
                     "\"say \"\"a,b\"\".xml\",r,x\r\n"},
        FileNameCase{"CsvPlainWhenItNeedsNoQuotes",
                     {"--stdout", "-H", "--csv", "-s", ";"},
                     "a,b.xml",
                     "a,b.xml",
                     "<r>x;y</r>",
                     "a,b.xml;r;\"x;y\"\r\n"},
        FileNameCase{"Utf8",
                     {"--stdout", "-H", "-e", "utf-8"},
                     "\xCE\xA9.xml",
                     "\xCE\xA9.xml",
                     "<r>x</r>",
                     "\xCE\xA9.xml,r,x\r\n"},
        FileNameCase{"Windows1252",
                     {"--stdout", "-H", "-e", "windows-1252"},
                     "\xC3\xA9.xml",
                     "\xC3\xA9.xml",
                     "<r>x</r>",
                     "\xE9.xml,r,x\r\n"},
        // A character the result's encoding lacks fails the file, as in the data.
        FileNameCase{"NotInWindows1252",
                     {"--stdout", "-H", "-e", "windows-1252"},
                     "\xCE\xA9.xml",
                     "\xCE\xA9.xml",
                     "<r>x</r>",
                     "",
                     1,
                     "line 1 of the result holds the character U+03A9"},
        // A large input is converted into a temporary file first.
        FileNameCase{"LargeInput",
                     {"--stdout", "-H", "--no-tags"},
                     "big.xml",
                     "big.xml",
                     "<r>" + Replaced(std::string(100000, '.'), ".", "<v>big</v>\n") + "</r>",
                     Replaced(std::string(100000, '.'), ".", "big.xml,big\r\n")}),
    [](const auto& info) { return info.param.Name; });

struct ClosedPipeCase {
  std::string Name;
  std::size_t KeepBytes;
};

void PrintTo(const ClosedPipeCase& c, std::ostream* os) { *os << c.Name; }

class ClosedPipe : public ::testing::TestWithParam<ClosedPipeCase> {};

TEST_P(ClosedPipe, EndsQuietlyWithSuccess) {
  TempFolder temp;
  WriteFile(temp / "a.xml", Records("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 20000));
  std::vector<std::string> args = {"--stdout", "-j", "2"};
  for (int i = 0; i < 30; ++i) args.push_back(temp / "a.xml");
  RunSettings settings;
  settings.KeepStdout = GetParam().KeepBytes;
  const ChildRun run = RunConvert(args, settings);
  EXPECT_EQ(run.Signal, 0);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "");
}

INSTANTIATE_TEST_SUITE_P(Reader, ClosedPipe,
                         ::testing::Values(ClosedPipeCase{"AtOnce", 0}, ClosedPipeCase{"AfterOneLine", 1},
                                           ClosedPipeCase{"MidRun", 3'000'000}),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace tessaline::testing
