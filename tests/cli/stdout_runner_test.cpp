// --stdout: results on standard output in input order; a closed pipe ends quietly.
#include "cli/run_convert.h"

namespace tessaline::testing {
namespace {

// A document of many records whose every line ends with its own tag.
std::string Records(const std::string& tag, int count) {
  // Each of count lines is one <v> holding tag, so each record gives one RecordLine(tag). For
  // example, Records("f1", 2) yields two "r,v,f1\r\n" lines, which is what RecordLines("f1", 2)
  // builds.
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
  // For i = 0, 3, …, 21 an input has 20000 records; every other input has i + 1 records. Four jobs
  // therefore finish small inputs first, yet the output must be the concatenation in argument
  // order.
  for (int i = 0; i < 24; ++i) {
    // Sizes vary a lot so that workers finish out of order.
    const int count = (i % 3 == 0) ? 20000 : 1 + i;
    const std::string tag = "f" + std::to_string(i);
    WriteFile(temp / (tag + ".xml"), Records(tag, count));
    args.push_back(temp / (tag + ".xml"));
    expected += RecordLines(tag, count);
  }
  const ChildRun run = RunConvert(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out == expected) << "output differs from the inputs in order";
  // Nothing is written beside the inputs.
  EXPECT_FALSE(fs::exists(temp / "f0.txt"));
}

// 2.xml lacks its closing </r> and missing.xml does not exist. The output holds only the lines for
// 1 and 3. The error for 2.xml must come before the one for missing.xml, following argument order.
TEST(StdoutOrder, FailureIsReportedInPlaceAndTheRestFollows) {
  TempFolder temp;
  WriteFile(temp / "1.xml", Record("1"));
  WriteFile(temp / "2.xml", "<r>\n  <v>2</v>\n");
  WriteFile(temp / "3.xml", Record("3"));
  const ChildRun run = RunConvert({"--stdout", "-j", "2", temp / "1.xml", temp / "2.xml",
                              temp / "missing.xml", temp / "3.xml"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, RecordLine("1") + RecordLine("3"));
  const auto second = run.err.find(temp / "2.xml" + ":");
  const auto missing = run.err.find(temp / "missing.xml" + ": ");
  EXPECT_NE(second, std::string::npos) << run.err;
  EXPECT_NE(missing, std::string::npos) << run.err;
  EXPECT_LT(second, missing) << run.err;
}

TEST(StdoutOrder, LargeResultIsStreamedWhole) {
  // Far above the size that goes through a temporary file instead of memory.
  TempFolder temp;
  const int count = 700000;  // about 9.8 MB of input
  WriteFile(temp / "big.xml", Records("big", count));
  WriteFile(temp / "small.xml", Record("small"));
  // The large result must arrive whole between the two small ones.
  const ChildRun run = RunConvert({"--stdout", "-j", "2", temp / "small.xml", temp / "big.xml",
                              temp / "small.xml"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out == RecordLine("small") + RecordLines("big", count) + RecordLine("small"))
      << "size " << run.out.size();
}

// keepBytes is how much standard output the reader takes before closing its end; 0 closes it at
// once.
struct ClosedPipeCase {
  std::string name;
  std::size_t keepBytes;
};

void PrintTo(const ClosedPipeCase& c, std::ostream* os) { *os << c.name; }

class ClosedPipe : public ::testing::TestWithParam<ClosedPipeCase> {};

// Thirty copies produce far more output than any case keeps. After the reader closes, the run must
// not die of a signal, must exit 0, and must say nothing.
TEST_P(ClosedPipe, EndsQuietlyWithSuccess) {
  TempFolder temp;
  WriteFile(temp / "a.xml", Records("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 20000));
  std::vector<std::string> args = {"--stdout", "-j", "2"};
  for (int i = 0; i < 30; ++i) args.push_back(temp / "a.xml");
  RunSettings settings;
  settings.keepStdout = GetParam().keepBytes;
  const ChildRun run = RunConvert(args, settings);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
}

// Each result line is "r,v," plus 39 letters plus CR LF, which is 45 bytes. At 20000 lines that
// makes 900000 bytes per input, so MidRun closes inside the fourth input's result.
INSTANTIATE_TEST_SUITE_P(Reader, ClosedPipe,
                         ::testing::Values(ClosedPipeCase{"AtOnce", 0},
                                           ClosedPipeCase{"AfterOneLine", 1},
                                           ClosedPipeCase{"MidRun", 3'000'000}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tessaline::testing
