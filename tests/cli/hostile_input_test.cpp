// The command-line tool, run as a child process, against hostile inputs and failing
// outputs: a clear line per failed file, no crash, no hang, bounded memory, and
// nothing lost: no partial result, no temporary file, an old result kept whole.
#include <gtest/gtest.h>
#include <libxml/xmlversion.h>
#ifndef _WIN32
#include <signal.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli/convert_program.h"
#include "support/child_process.h"
#include "support/hostile_inputs.h"
#include "support/temp_tree.h"

namespace tessaline::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kDeadline{120};  // a hang guard, far above any real run
constexpr long kMemoryBoundKb = 128 * 1024;

ChildLimits Limits() {
  ChildLimits limits;
  // A backstop against runaway memory; sanitizers reserve far more address space.
  if (!kSanitizedBuild) limits.AddressSpaceBytes = 2L << 30;
  return limits;
}

ChildOutcome Convert(std::vector<std::string> arguments, ChildLimits limits = Limits(),
                     const std::function<void(pid_t)>& whileRunning = {}) {
  arguments.insert(arguments.begin(), {ConvertProgram(), "-q"});
  return RunProgram(arguments, kDeadline, limits, whileRunning);
}

void ExpectEnded(const ChildOutcome& outcome) {
  EXPECT_FALSE(outcome.TimedOut) << "the tool did not end";
  EXPECT_EQ(outcome.Signal, 0) << "the tool died: " << outcome.Err;
  if (!kSanitizedBuild) {
    EXPECT_LT(outcome.MaxRssKb, kMemoryBoundKb) << "peak memory of the tool";
  }
}

std::string ResultFor(const std::string& input, const std::string& folder) {
  return folder + "/" + fs::path(input).stem().string() + ".txt";
}

class CliHostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliHostileInput, EndsInTheExpectedOutcomeAndLosesNothing) {
  const HostileCase& c = GetParam();
  TempTree tree;
  HostileFolder folder(tree);
  const std::string input = c.Make(folder);
  const std::string output = ResultFor(input, folder.Out());
  const std::string old = "old result\r\nkept byte for byte\r\n";
  if (c.Expect == Expect::Refused) std::ofstream(output, std::ios::binary) << old;

  const ChildOutcome outcome = Convert({"-o", folder.Out(), input});
  ExpectEnded(outcome);
  if (c.Expect == Expect::Converted) {
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_EQ(c.Check(output), "");
  } else {
    EXPECT_EQ(outcome.ExitCode, 1) << outcome.Err;
    // One line naming the file and the reason.
    EXPECT_EQ(outcome.Err.rfind(input, 0), 0u) << outcome.Err;
    EXPECT_NE(outcome.Err.find(": " + c.Reason), std::string::npos) << outcome.Err;
    EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 1) << outcome.Err;
    EXPECT_EQ(ReadFile(output), old);
  }
  for (const char* marker : {kSecretMarker, kDtdMarker}) {
    EXPECT_EQ(outcome.Err.find(marker), std::string::npos);
    EXPECT_EQ(outcome.Out.find(marker), std::string::npos);
    EXPECT_EQ(ReadFile(output).find(marker), std::string::npos);
  }
  EXPECT_EQ(FolderNames(folder.Out()), std::vector<std::string>{fs::path(output).filename().string()});
}

// A folder given as PATH is scanned rather than read; it has tests of its own below.
std::vector<HostileCase> FileCases() {
  std::vector<HostileCase> cases;
  for (const HostileCase& c : HostileCases()) {
    if (std::string(c.Name) != "Folder") cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CliHostileInput, ::testing::ValuesIn(FileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.Name; });

class CliFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = tree_.File("in/data.xml", Document());
    out_ = tree_.Folder("out");
  }
  static std::string Document() {
    std::string xml = "<r>\n";
    for (int i = 0; i < 20000; ++i) xml += "  <row>value " + std::to_string(i) + "</row>\n";
    return xml + "</r>\n";
  }

  TempTree tree_;
  std::string input_;
  std::string out_;
};

#ifndef _WIN32
// A scanned folder holding a FIFO, a good and a broken file: the FIFO is no file to
// the scan, so nothing waits for a writer; the good file converts.
TEST_F(CliFaults, FolderWithAFifoAndABrokenFile) {
  tree_.Fifo("scan/pipe.xml");
  tree_.File("scan/good.xml", "<r><a>1</a></r>");
  tree_.File("scan/bad.xml", "<r><a>1</r>");
  const ChildOutcome outcome = Convert({"-o", out_, tree_.Path("scan")});
  ExpectEnded(outcome);
  EXPECT_EQ(outcome.ExitCode, 1);
  EXPECT_NE(outcome.Err.find(tree_.Path("scan/bad.xml") + ":1:"), std::string::npos) << outcome.Err;
  EXPECT_EQ(ReadFile(out_ + "/good.txt"), "r,a,1\r\n");
  EXPECT_EQ(FolderNames(out_), std::vector<std::string>{"good.txt"});
}

#endif

// Files listed, then gone before their turn: each is reported, the rest converts.
TEST_F(CliFaults, InputsThatVanishAfterListing) {
  const std::string gone = tree_.File("in/gone.xml", "<r>x</r>");
  const std::string list = tree_.File("list.txt", gone + "\n" + input_ + "\n");
  fs::remove(gone);
  const ChildOutcome outcome = Convert({"-o", out_, "--files-from", list});
  ExpectEnded(outcome);
  EXPECT_EQ(outcome.ExitCode, 1);
  EXPECT_NE(outcome.Err.find(gone), std::string::npos) << outcome.Err;
  EXPECT_NE(outcome.Err.find("No such file or directory"), std::string::npos) << outcome.Err;
  EXPECT_EQ(FolderNames(out_), std::vector<std::string>{"data.txt"});
}

TEST_F(CliFaults, ResultFolderThatIsAFile) {
  const std::string plain = tree_.File("plain", "not a folder");
  const ChildOutcome outcome = Convert({"-o", plain, input_});
  ExpectEnded(outcome);
  EXPECT_NE(outcome.ExitCode, 0);
  EXPECT_NE(outcome.Err.find(plain), std::string::npos) << outcome.Err;
  EXPECT_EQ(ReadFile(plain), "not a folder");
}

TEST_F(CliFaults, MissingResultFolder) {
  const ChildOutcome outcome = Convert({"-o", tree_.Path("nowhere"), input_});
  ExpectEnded(outcome);
  EXPECT_NE(outcome.ExitCode, 0);
  EXPECT_FALSE(outcome.Err.empty());
  EXPECT_FALSE(fs::exists(tree_.Path("nowhere/data.txt")));
}

TEST_F(CliFaults, ResultPathThatIsAFolder) {
  tree_.File("out/data.txt/inside", "kept");
  const ChildOutcome outcome = Convert({"-o", out_, input_});
  ExpectEnded(outcome);
  EXPECT_EQ(outcome.ExitCode, 1);
  EXPECT_NE(outcome.Err.find(input_ + ": cannot write " + out_ + PathSeparator() + "data.txt: "),
            std::string::npos)
      << outcome.Err;
  EXPECT_EQ(ReadFile(out_ + "/data.txt/inside"), "kept");
  EXPECT_EQ(FolderNames(out_), std::vector<std::string>{"data.txt"});
}

#ifndef _WIN32
// Permission bits, a file-size limit set in the child and a kill by signal have no
// counterpart on Windows; the Windows tests have their own failing results.
TEST_F(CliFaults, ReadOnlyResultFolder) {
  if (RunningAsRoot()) GTEST_SKIP() << kNeedsUnprivilegedUser;
  std::ofstream(out_ + "/data.txt", std::ios::binary) << "old";
  ::chmod(out_.c_str(), 0555);
  const ChildOutcome outcome = Convert({"-o", out_, input_});
  ::chmod(out_.c_str(), 0755);
  ExpectEnded(outcome);
  EXPECT_EQ(outcome.ExitCode, 1);
  EXPECT_NE(outcome.Err.find("Permission denied"), std::string::npos) << outcome.Err;
  EXPECT_EQ(ReadFile(out_ + "/data.txt"), "old");
}

// The disk filling up in the middle of the result, as a file-size limit set in the
// child before the tool starts.
TEST_F(CliFaults, DiskFullInTheMiddleOfTheResult) {
  const std::string old(100000, 'o');
  std::ofstream(out_ + "/data.txt", std::ios::binary) << old;
  ChildLimits limits = Limits();
  limits.FileSizeBytes = 64 * 1024;
  const ChildOutcome outcome = Convert({"-o", out_, input_}, limits);
  ExpectEnded(outcome);
  EXPECT_EQ(outcome.ExitCode, 1);
  EXPECT_NE(outcome.Err.find(input_ + ": cannot write " + out_ + "/data.txt: File too large"), std::string::npos)
      << outcome.Err;
  EXPECT_TRUE(ReadFile(out_ + "/data.txt") == old);
  EXPECT_EQ(FolderNames(out_), std::vector<std::string>{"data.txt"});

  const ChildOutcome again = Convert({"-o", out_, input_});
  EXPECT_EQ(again.ExitCode, 0) << again.Err;
  EXPECT_EQ(ReadFile(out_ + "/data.txt").substr(0, 15), "r,row,value 0\r\n");
}

// Killed in the middle of a 200 MB file: the old result stays whole, at most one
// recognisable temporary file remains (none where the result is made without a
// name), and the next run of the same conversion succeeds.
TEST_F(CliFaults, KilledInTheMiddleOfALargeFile) {
  const std::string input = tree_.Path("in/large.xml");
  const std::string unit = "<i>a line of some length to convert, and a little more text</i>\n";
  const long count = (200L << 20) / static_cast<long>(unit.size());
  WriteRepeated(input, "<r>\n", unit, count, "</r>\n");
  const std::string output = out_ + "/large.txt";
  std::ofstream(output, std::ios::binary) << "old";
  bool killed = false;
  const ChildOutcome outcome = Convert({"-o", out_, input}, Limits(), [&](pid_t pid) {
    if (!killed && OpenFileBytes(pid, out_) > (8 << 20)) killed = ::kill(pid, SIGKILL) == 0;
  });
  ASSERT_TRUE(killed) << "the result never grew: " << outcome.Err;
  EXPECT_EQ(outcome.Signal, SIGKILL);
  EXPECT_EQ(ReadFile(output), "old");
  const std::vector<std::string> left = TemporaryFiles(out_);
  ASSERT_LE(left.size(), 1u);
  for (const std::string& name : left) EXPECT_EQ(name.rfind(".large.txt.tessaline-", 0), 0u) << name;

  const ChildOutcome again = Convert({"-o", out_, input});
  ExpectEnded(again);
  EXPECT_EQ(again.ExitCode, 0) << again.Err;
  const std::string line = "r,i,a line of some length to convert, and a little more text\r\n";
  EXPECT_EQ(fs::file_size(output), static_cast<std::uintmax_t>(count) * line.size());
  EXPECT_EQ(TemporaryFiles(out_), left);  // the new run added none
  fs::remove(input);
}

// With --attributes, entities in attribute values are expanded, and what they produce
// is bounded as in content: a big entity referenced in many attributes is refused, in
// bounded memory, leaving nothing behind. Without the option they are never expanded.
TEST(CliAttributes, EntityBlowupInAttributeValuesIsRefused) {
  TempTree tree;
  HostileFolder folder(tree);
  const std::string input = folder.In("attributes.xml");
  WriteRepeated(input, "<!DOCTYPE r [<!ENTITY big \"" + std::string(1 << 20, 'q') + "\">]>\n<r>",
                "<e a='&big;&big;&big;&big;' b='&big;&big;&big;&big;'/>", 100000, "</r>\n");

  const ChildOutcome refused = Convert({"--attributes", "-o", folder.Out(), input});
  ExpectEnded(refused);
  EXPECT_EQ(refused.ExitCode, 1) << refused.Err;
  EXPECT_NE(refused.Err.find(input + ":"), std::string::npos) << refused.Err;
  EXPECT_NE(refused.Err.find(": Detected an entity reference loop or an excessive entity expansion"),
            std::string::npos)
      << refused.Err;
  EXPECT_EQ(FolderNames(folder.Out()), std::vector<std::string>{});

  // Without --attributes nothing is expanded; but libxml2's own guard, reworked in
  // 2.11, counts what the references would add even where it leaves them in place.
  const ChildOutcome plain = Convert({"-o", folder.Out(), input});
  ExpectEnded(plain);
  if (LIBXML_VERSION < 21100) {
    EXPECT_EQ(plain.ExitCode, 0) << plain.Err;
    EXPECT_EQ(ResultIsRepeated("", "r,e,\r\n", 100000, "")(folder.Out() + "/attributes.txt"), "");
  } else {
    EXPECT_EQ(plain.ExitCode, 1) << plain.Err;
    EXPECT_NE(plain.Err.find(": Detected an entity reference loop or an excessive entity expansion"),
              std::string::npos)
        << plain.Err;
    EXPECT_EQ(FolderNames(folder.Out()), std::vector<std::string>{});
  }
}

#endif

}  // namespace
}  // namespace tessaline::testing
