// Converting into result files with several workers.
#include "cli/run_convert.h"

namespace tessaline::testing {
namespace {

struct WorkersCase {
  std::string name;
  std::string jobs;
  int files;
};

void PrintTo(const WorkersCase& c, std::ostream* os) { *os << c.name; }

class Workers : public ::testing::TestWithParam<WorkersCase> {};

TEST_P(Workers, EveryFileGetsItsOwnResult) {
  TempFolder temp;
  std::vector<std::string> args = {"-j", GetParam().jobs};
  for (int i = 0; i < GetParam().files; ++i) {
    const std::string name = "f" + std::to_string(i);
    WriteFile(temp / ("in/" + name + ".xml"), Record(name));
    args.push_back(temp / ("in/" + name + ".xml"));
  }
  const ChildRun run = RunConvert(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (int i = 0; i < GetParam().files; ++i) {
    const std::string name = "f" + std::to_string(i);
    EXPECT_EQ(ReadFile(temp / ("in/" + name + ".txt")), RecordLine(name)) << name;
  }
  // Only inputs and results: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp / "in"), fs::directory_iterator()),
            2 * GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(Jobs, Workers,
                         ::testing::Values(WorkersCase{"One", "1", 30},
                                           WorkersCase{"Three", "3", 60},
                                           WorkersCase{"MoreThanFiles", "16", 3}),
                         [](const auto& info) { return info.param.name; });

TEST(ExitStatus, ZeroOnlyWhenEveryFileConverted) {
  TempFolder temp;
  WriteFile(temp / "good.xml", Record("g"));
  WriteFile(temp / "bad.xml", "<r>");
  EXPECT_EQ(RunConvert({temp / "good.xml"}).exitCode, 0);
  EXPECT_EQ(RunConvert({temp / "good.xml", temp / "bad.xml"}).exitCode, 1);
  EXPECT_EQ(RunConvert({temp / "bad.xml", temp / "good.xml"}).exitCode, 1);
  EXPECT_EQ(RunConvert({"--stdout", temp / "bad.xml"}).exitCode, 1);
}

}  // namespace
}  // namespace tessaline::testing
