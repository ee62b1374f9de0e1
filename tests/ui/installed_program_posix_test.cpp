// The installed layout: `cmake --install` of this build under a fresh prefix, then
// the programs run from there, finding their own files in the installed data folder.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include <QFile>
#include <gtest/gtest.h>

#include "filelist/sample_list.h"
#include "support/child_process.h"
#include "support/temp_tree.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One installation for the whole suite.
class InstalledProgram : public UiTest {
 protected:
  // The install runs once for the suite, with a 300-second limit, into a prefix inside a temporary
  // tree held in a static, so every test sees the same installation.
  static void SetUpTestSuite() {
    tree_ = std::make_unique<TempTree>();
    install_ = RunProgram({TESSALINE_CMAKE, "--install", TESSALINE_BUILD_DIR, "--prefix", Prefix()}, 300s);
  }
  static void TearDownTestSuite() { tree_.reset(); }
  // Each test checks the install's outcome first, so a failed install fails every test with its
  // standard error rather than on missing files.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(install_.ExitCode, 0) << install_.Err;
  }
  // The prefix is the folder "prefix" inside the suite's tree; Installed joins a path relative to
  // it.
  static std::string Prefix() { return tree_->Path("prefix"); }
  static std::string Installed(const std::string& relative) { return Prefix() + "/" + relative; }

  static inline std::unique_ptr<TempTree> tree_;
  static inline ChildOutcome install_;
};

TEST_F(InstalledProgram, PutsEveryFileInItsUsualPlace) {
  for (const char* relative :
       {"bin/tessaline", "bin/tessaline-convert", "share/tessaline/Samples/books.xml",
        "share/tessaline/HAND-M.CUR", "share/tessaline/drag.ico",
        "share/applications/example.tessaline.Tessaline.desktop",
        "share/metainfo/example.tessaline.Tessaline.metainfo.xml", "share/icons/hicolor/16x16/apps/tessaline.png",
        "share/icons/hicolor/48x48/apps/tessaline.png", "share/icons/hicolor/256x256/apps/tessaline.png",
        "share/man/man1/tessaline.1.gz", "share/man/man1/tessaline-convert.1.gz",
        "share/bash-completion/completions/tessaline-convert", "share/zsh/vendor-completions/_tessaline-convert",
        "share/doc/tessaline/copyright", "share/doc/tessaline/changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(Installed(relative))) << relative;
  }
  // Besides existing, the main program must be executable by its owner.
  EXPECT_EQ(fs::status(Installed("bin/tessaline")).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

TEST_F(InstalledProgram, BothProgramsPrintTheProjectVersion) {
  for (const char* program : {"tessaline", "tessaline-convert"}) {
    const ChildOutcome run = RunProgram({Installed(std::string("bin/") + program), "--version"}, 60s);
    EXPECT_EQ(run.ExitCode, 0) << program << ": " << run.Err;
    // The version line is the program's name, a space, the project version and a newline.
    EXPECT_EQ(run.Out, std::string(program) + " " TESSALINE_VERSION "\n");
  }
}

TEST_F(InstalledProgram, ConvertToolConvertsAnInstalledSample) {
  const std::string sample = Installed("share/tessaline/Samples/books.xml");
  const ChildOutcome installed = RunProgram({Installed("bin/tessaline-convert"), "--stdout", sample}, 60s);
  const ChildOutcome built = RunProgram({TESSALINE_BUILD_DIR "/tessaline-convert", "--stdout", sample}, 60s);
  ASSERT_EQ(installed.ExitCode, 0) << installed.Err;
  EXPECT_FALSE(installed.Out.empty());
  // The installed tool must print the same output as the one in the build folder for the same
  // sample.
  EXPECT_EQ(installed.Out, built.Out);
}

// Started from the prefix (with a file argument, as a file manager starts it), the
// window records the samples of the installed data folder on its first start.
TEST_F(InstalledProgram, WindowFindsTheInstalledSamples) {
  const std::string ini = ConfigHome().toStdString() + "/Quorvanta.ini";
  const std::string file = tree_->File("in/a.xml", "<a>1</a>");
  // The callback gets the child's process id and stops it with SIGTERM once the settings file has
  // content and holds a Snapshot, so the run ends as soon as the list is recorded.
  const ChildOutcome run = RunProgram({Installed("bin/tessaline"), file}, 120s, {}, [&](pid_t pid) {
    std::error_code ignored;
    if (fs::file_size(ini, ignored) > 0 && Stored("Snapshot") != "<absent>") ::kill(pid, SIGTERM);
  });
  // Not timing out means the kill came, that is, the window did record its list within 120
  // seconds.
  ASSERT_FALSE(run.TimedOut) << run.Err;
  const ScrambleResult expected = RecordedSampleListValue(Installed("share/tessaline"));
  ASSERT_TRUE(expected.Ok);
  // The installed Samples folder holds books.xml, so the expected value is not empty and the
  // comparison below has something to match.
  ASSERT_NE(expected.Text, "");
  EXPECT_EQ(Stored("Snapshot"), QString::fromStdString(expected.Text));
}

}  // namespace
}  // namespace tessaline::testing
