// Inputs that share a result: the later one in input order wins, whatever -j is.
#include "cli/run_convert.h"

namespace tessaline::testing {
namespace {

struct SharedResultCase {
  std::string Name;
  std::vector<std::string> ExtraOptions;
};

void PrintTo(const SharedResultCase& c, std::ostream* os) { *os << c.Name; }

class SharedResult : public ::testing::TestWithParam<SharedResultCase> {};

// 20 inputs in 20 folders, all named x.xml, all written to out/x.txt.
TEST_P(SharedResult, LastInputWins) {
  TempFolder temp;
  fs::create_directory(temp / "out");
  std::vector<std::string> args = {"-o", temp / "out"};
  args.insert(args.end(), GetParam().ExtraOptions.begin(), GetParam().ExtraOptions.end());
  for (int i = 0; i < 20; ++i) {
    // Earlier inputs are larger, so they would finish last if they ran side by side.
    std::string body;
    for (int k = 0; k < (20 - i) * 200; ++k) body += "<v>" + std::to_string(k) + "</v>";
    const std::string path = temp / ("in" + std::to_string(i) + "/x.xml");
    WriteFile(path, "<r>" + body + "<last>" + std::to_string(i) + "</last></r>");
    args.push_back(path);
  }
  for (int round = 0; round < 3; ++round) {
    const ChildRun run = RunConvert(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string result = ReadFile(temp / "out/x.txt");
    EXPECT_TRUE(result.ends_with("r,last,19\r\n")) << result.substr(result.size() - 40);
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, SharedResult,
                         ::testing::Values(SharedResultCase{"OneJob", {"-j", "1"}},
                                           SharedResultCase{"FourJobs", {"-j", "4"}},
                                           SharedResultCase{"Default", {}}),
                         [](const auto& info) { return info.param.Name; });

TEST(SharedResultFailure, FailedLaterInputLeavesTheEarlierResult) {
  TempFolder temp;
  WriteFile(temp / "a/x.xml", Record("a"));
  WriteFile(temp / "b/x.xml", Record("b"));
  WriteFile(temp / "c/x.xml", "<r><v>c</v>");  // not well-formed
  fs::create_directory(temp / "out");

  const ChildRun run =
      RunConvert({"-j", "4", "-o", temp / "out", temp / "a/x.xml", temp / "b/x.xml", temp / "c/x.xml"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(ReadFile(temp / "out/x.txt"), RecordLine("b"));
}

TEST(SharedResultSpelling, DifferentSpellingsOfOneFolderCountAsOneResult) {
  TempFolder temp;
  WriteFile(temp / "a/x.xml", Record("first"));
  WriteFile(temp / "b/x.xml", Record("second"));
  fs::create_directory(temp / "out");
  fs::create_directory_symlink(temp / "out", temp / "alias");

  for (int round = 0; round < 5; ++round) {
    // Two spellings of out: one result file, so the inputs must keep their order.
    const ChildRun first = RunConvert({"-j", "2", "-o", temp / "out", temp / "a/x.xml"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    RunSettings settings;
    settings.Folder = temp.Path();
    const ChildRun run = RunConvert({"-j", "2", "a/x.xml", "./a/../b/x.xml", "-o", "alias/"}, settings);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ReadFile(temp / "out/x.txt"), RecordLine("second"));
  }
}

TEST(ResultIsAnotherInput, InputsKeepTheirOrder) {
  // x.xml's result is x.txt, which is also the next input: it is read only after it
  // has been replaced, as in a one-by-one run.
  TempFolder temp;
  for (int round = 0; round < 5; ++round) {
    WriteFile(temp / "x.xml", Record("from-xml"));
    WriteFile(temp / "x.txt", Record("from-txt"));
    const ChildRun run = RunConvert({"-j", "2", temp / "x.xml", temp / "x.txt"});
    EXPECT_EQ(run.ExitCode, 1);  // x.txt then holds text, not XML
    EXPECT_EQ(ReadFile(temp / "x.txt"), RecordLine("from-xml"));
    EXPECT_NE(run.Err.find(temp / "x.txt"), std::string::npos) << run.Err;
  }
}

TEST(ResultReplacesInput, TextInputConvertedBesideItself) {
  TempFolder temp;
  WriteFile(temp / "doc.txt", Record("self"));
  const ChildRun run = RunConvert({temp / "doc.txt"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(temp / "doc.txt"), RecordLine("self"));
}

}  // namespace
}  // namespace tessaline::testing
