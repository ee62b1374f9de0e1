// Converting into result files with several workers.
#include "cli/run_convert.h"

namespace tessaline::testing {
namespace {

// Jobs is the -j value as typed and Files the number of inputs; Name names each test through
// PrintTo and the instantiation's name generator.
struct WorkersCase {
  std::string Name;
  std::string Jobs;
  int Files;
};

void PrintTo(const WorkersCase& c, std::ostream* os) { *os << c.Name; }

class Workers : public ::testing::TestWithParam<WorkersCase> {};

// Each input fN.xml, all given in one run, must get its own result fN.txt beside it, holding only
// its own line.
TEST_P(Workers, EveryFileGetsItsOwnResult) {
  TempFolder temp;
  std::vector<std::string> args = {"-j", GetParam().Jobs};
  for (int i = 0; i < GetParam().Files; ++i) {
    const std::string name = "f" + std::to_string(i);
    WriteFile(temp / ("in/" + name + ".xml"), Record(name));
    args.push_back(temp / ("in/" + name + ".xml"));
  }
  const ChildRun run = RunConvert(args);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  for (int i = 0; i < GetParam().Files; ++i) {
    const std::string name = "f" + std::to_string(i);
    EXPECT_EQ(ReadFile(temp / ("in/" + name + ".txt")), RecordLine(name)) << name;
  }
  // Only inputs and results: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp / "in"), fs::directory_iterator()), 2 * GetParam().Files);
}

// One worker, three workers for 60 files, and 16 workers for just 3 files, so some workers find
// nothing to do.
INSTANTIATE_TEST_SUITE_P(Jobs, Workers,
                         ::testing::Values(WorkersCase{"One", "1", 30}, WorkersCase{"Three", "3", 60},
                                           WorkersCase{"MoreThanFiles", "16", 3}),
                         [](const auto& info) { return info.param.Name; });

// bad.xml holds an unclosed <r>, so it fails; the status is 1 whether the failing file comes first
// or last, and with --stdout too.
TEST(ExitStatus, ZeroOnlyWhenEveryFileConverted) {
  TempFolder temp;
  WriteFile(temp / "good.xml", Record("g"));
  WriteFile(temp / "bad.xml", "<r>");
  EXPECT_EQ(RunConvert({temp / "good.xml"}).ExitCode, 0);
  EXPECT_EQ(RunConvert({temp / "good.xml", temp / "bad.xml"}).ExitCode, 1);
  EXPECT_EQ(RunConvert({temp / "bad.xml", temp / "good.xml"}).ExitCode, 1);
  EXPECT_EQ(RunConvert({"--stdout", temp / "bad.xml"}).ExitCode, 1);
}

}  // namespace
}  // namespace tessaline::testing
