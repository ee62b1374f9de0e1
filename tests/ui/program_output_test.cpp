// The window program's --version and --help, run as a child process with its output
// in a pipe: on Windows a window program has no console, and output that is
// redirected has to arrive all the same.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace tessaline::testing {
namespace {

#ifdef _WIN32
constexpr const char* kProgram = TESSALINE_BUILD_DIR "/tessaline.exe";
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kProgram = TESSALINE_BUILD_DIR "/tessaline";
constexpr const char* kLineEnd = "\n";
#endif

TEST(ProgramOutput, VersionAndHelpGoToStandardOutputWithoutAWindow) {
  const ChildOutcome version = RunProgram({kProgram, "--version"}, std::chrono::seconds(60));
  ASSERT_FALSE(version.TimedOut);
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, std::string("tessaline " TESSALINE_VERSION) + kLineEnd);
  EXPECT_EQ(version.Err, "");

  const ChildOutcome help = RunProgram({kProgram, "--help"}, std::chrono::seconds(60));
  ASSERT_FALSE(help.TimedOut);
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Out.rfind(std::string("Usage: tessaline [OPTIONS] [FILE...]") + kLineEnd, 0), 0u) << help.Out;
}

}  // namespace
}  // namespace tessaline::testing
