// Two runs writing the same results into one folder at once (two windows, or a window
// and a script): every result is afterwards one whole version of one run, never a
// mixture, and no temporary file is left.
#include <future>

#include "cli/run_convert.h"

namespace tessaline::testing {
namespace {

constexpr int kInputs = 24;
constexpr int kRounds = 25;

// Long enough that the two runs' writes of one result overlap.
std::string LongRecord(int number) {
  std::string document = "<r>\n";
  for (int i = 0; i < 2000; ++i)
    document += "  <v>" + std::to_string(number) + "-" + std::to_string(i) + "</v>\n";
  return document + "</r>\n";
}

std::string LongRecordLines(int number, const std::string& separator) {
  std::string lines;
  for (int i = 0; i < 2000; ++i)
    lines += "r" + separator + "v" + separator + std::to_string(number) + "-" + std::to_string(i) + "\r\n";
  return lines;
}

TEST(ConcurrentRuns, EveryResultIsOneWholeVersion) {
  TempFolder temp;
  for (int i = 0; i < kInputs; ++i) WriteFile(temp / ("in/f" + std::to_string(i) + ".xml"), LongRecord(i));
  fs::create_directory(temp / "out");

  for (int round = 0; round < kRounds; ++round) {
    auto run = [&](const char* separator) {
      return RunConvert({"-q", "-j", "2", "-s", separator, "-o", temp / "out", temp / "in"});
    };
    std::future<ChildRun> comma = std::async(std::launch::async, run, ",");
    std::future<ChildRun> semicolon = std::async(std::launch::async, run, ";");
    const ChildRun first = comma.get();
    const ChildRun second = semicolon.get();
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    ASSERT_EQ(second.ExitCode, 0) << second.Err;

    ASSERT_EQ(FolderNames(temp / "out").size(), static_cast<std::size_t>(kInputs)) << "round " << round;
    for (int i = 0; i < kInputs; ++i) {
      const std::string result = ReadFile(temp / ("out/f" + std::to_string(i) + ".txt"));
      EXPECT_TRUE(result == LongRecordLines(i, ",") || result == LongRecordLines(i, ";"))
          << "round " << round << ", f" << i << ".txt: " << result.size() << " bytes";
    }
  }
}

}  // namespace
}  // namespace tessaline::testing
