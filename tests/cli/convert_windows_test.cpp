// tessaline-convert.exe as a child process on Windows: Unicode arguments, typed
// slashes, names that differ only in case, a result that is its own input, a closed
// pipe, and the exit statuses.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/compress.h"
#include "support/file_contents.h"
#include "support/temp_tree.h"
#include "support/windows_process.h"

namespace tessaline::testing {
namespace {

using Names = std::vector<std::string>;

WindowsRun Convert(std::vector<std::string> arguments, std::size_t keepStdout = SIZE_MAX) {
  arguments.insert(arguments.begin(), TESSALINE_CONVERT);
  return RunWindowsProgram(arguments, std::chrono::seconds(120), {}, keepStdout);
}

TEST(WindowsConvert, UnicodeNamesArriveWholeAndConvert) {
  TempTree tree;
  const std::string input = tree.File("na\xC3\xAFve/\xCE\xA9mega.xml", "<r><v>caf\xC3\xA9</v></r>");
  const WindowsRun run = Convert({"-q", input});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(tree.Path("na\xC3\xAFve/\xCE\xA9mega.txt")), "r,v,caf\xE9\r\n");

  // A failure names the file in UTF-8 on a pipe.
  tree.File("na\xC3\xAFve/\xCE\xA9mega.xml", "<r><v>broken</r>");
  const WindowsRun failed = Convert({"-q", input});
  EXPECT_EQ(failed.ExitCode, 1);
  EXPECT_EQ(failed.Err.rfind(input + ":1:", 0), 0u) << failed.Err;
}

TEST(WindowsConvert, TypedSlashesAreSeparators) {
  TempTree tree;
  tree.File("in/a.xml", "<r><v>1</v></r>");
  tree.Folder("out");
  std::string typedIn = tree.Path("in/a.xml");
  std::string typedOut = tree.Path("out");
  for (char& c : typedIn) c = c == '\\' ? '/' : c;
  for (char& c : typedOut) c = c == '\\' ? '/' : c;
  const WindowsRun run = Convert({"-q", "-o", typedOut, typedIn});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(tree.Path("out/a.txt")), "r,v,1\r\n");
  EXPECT_EQ(FolderNames(tree.Path("out")), Names{"a.txt"});
}

// Two spellings of one file give one result; the later one in input order wins,
// whatever the number of jobs.
TEST(WindowsConvert, NamesThatDifferOnlyInCaseAreOneFile) {
  TempTree tree;
  tree.File("in/Data.xml", "<r><v>1</v></r>");
  tree.File("in/other.xml", "<r><v>2</v></r>");
  tree.Folder("out");
  const WindowsRun run =
      Convert({"-q", "-j", "2", "-o", tree.Path("out"), tree.Path("in/Data.xml"), tree.Path("IN/DATA.XML")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  const Names names = FolderNames(tree.Path("out"));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(ReadFile(tree.Path("out/data.txt")), "r,v,1\r\n");
}

TEST(WindowsConvert, AResultThatIsItsOwnInputIsReplaced) {
  TempTree tree;
  const std::string path = tree.File("x.txt", "<r><v>one</v></r>");
  const WindowsRun run = Convert({"-q", path});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(path), "r,v,one\r\n");
  EXPECT_EQ(FolderNames(tree.Path()), Names{"x.txt"});
}

TEST(WindowsConvert, ExitStatuses) {
  TempTree tree;
  const std::string good = tree.File("good.xml", "<r><v>1</v></r>");
  const std::string bad = tree.File("bad.xml", "<r>");
  EXPECT_EQ(Convert({"-q", good}).ExitCode, 0);
  EXPECT_EQ(Convert({"-q", good, bad}).ExitCode, 1);
  EXPECT_EQ(Convert({}).ExitCode, 2);
  EXPECT_EQ(Convert({"--no-such-option", good}).ExitCode, 2);
  EXPECT_EQ(Convert({"-o", tree.Path("nowhere"), good}).ExitCode, 2);
}

// The reader leaving early ends the run quietly: no message, no failure status.
TEST(WindowsConvert, ClosedPipeOnStdoutEndsQuietly) {
  TempTree tree;
  std::string xml = "<r>\n";
  for (int i = 0; i < 50000; ++i) xml += "<v>some value " + std::to_string(i) + "</v>\n";
  const std::string input = tree.File("big.xml", xml + "</r>\n");
  std::vector<std::string> inputs{"-q", "--stdout"};
  for (int i = 0; i < 20; ++i) inputs.push_back(input);
  const WindowsRun run = Convert(inputs, 1000);
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.ExitCode, 0);
}

TEST(WindowsConvert, StdoutCarriesTheBytesUnchanged) {
  TempTree tree;
  const std::string input = tree.File("a.xml", "<r><v>caf\xC3\xA9</v><w>x</w></r>");
  const WindowsRun run = Convert({"-q", "--stdout", input});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "r,v,caf\xE9\r\nr,w,x\r\n");
}

}  // namespace
}  // namespace tessaline::testing

namespace tessaline::testing {
namespace {

// Standard input through the pipe's handle, in binary: a gzip stream, whose bytes a
// text mode would mangle (CR LF pairs, a Ctrl-Z), is decompressed whole.
TEST(WindowsConvert, StandardInputIsReadInBinary) {
  const std::vector<std::string> arguments{TESSALINE_CONVERT, "-q", "-e", "utf-8", "-"};
  std::string xml = "<r>\r\n";
  for (int i = 0; i < 200; ++i) xml += "<v>a\r\nb</v>\r\n";
  xml += "</r>\r\n";
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "r,v,a\nb\r\n";
  for (const std::string& input : {xml, Gzip(xml)}) {
    const WindowsRun run = RunWindowsProgram(arguments, std::chrono::seconds(120), input);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, lines);
  }
  const WindowsRun cut = RunWindowsProgram(arguments, std::chrono::seconds(120), Gzip(xml).substr(0, 12));
  EXPECT_EQ(cut.ExitCode, 1);
  EXPECT_EQ(cut.Err, "-: gzip: unexpected end of data\n");
}

}  // namespace
}  // namespace tessaline::testing
