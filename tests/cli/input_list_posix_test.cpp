// Which files a run converts: file and folder PATHs, --ext and --files-from.
#include "cli/run_convert.h"

#include <sys/stat.h>

#include "support/temp_tree.h"

namespace tessaline::testing {
namespace {

// Every result line of a --stdout run names its input's value, so the output shows
// which inputs were converted and in which order.
std::string Lines(std::initializer_list<const char*> values) {
  std::string lines;
  // Joins the expected lines in the order given, so a comparison also checks the order of
  // conversion; an empty list gives an empty string.
  for (const char* v : values) lines += RecordLine(v);
  return lines;
}

// The tree mixes an upper-case extension, a .txt file, a name starting with ~, and subfolders sub,
// sub/deeper and zsub at two depths.
class FolderArgument : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(temp_ / "tree/a.xml", Record("a"));
    WriteFile(temp_ / "tree/B.XML", Record("B"));
    WriteFile(temp_ / "tree/notes.txt", Record("notes"));
    WriteFile(temp_ / "tree/~a.xml", Record("tilde"));
    WriteFile(temp_ / "tree/sub/c.xml", Record("c"));
    WriteFile(temp_ / "tree/sub/deeper/d.xml", Record("d"));
    WriteFile(temp_ / "tree/zsub/e.xml", Record("e"));
  }
  TempFolder temp_;
};

// The order a, B, c, e, d shows that a folder's files come before its subfolders' files, level by
// level, even with -j 3; B.XML matches --ext xml, while notes.txt and ~a.xml are left out.
TEST_F(FolderArgument, ExtensionPicksMatchingFilesLevelByLevel) {
  const ChildRun run = RunConvert({"--stdout", "-j", "3", "--ext", "xml", temp_ / "tree"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, Lines({"a", "B", "c", "e", "d"}));
}

// Without --ext notes.txt is taken too, but ~a.xml is still not among the files the scan finds.
TEST_F(FolderArgument, DefaultTakesEveryFile) {
  const ChildRun run = RunConvert({"--stdout", temp_ / "tree"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, Lines({"a", "B", "notes", "c", "e", "d"}));
}

// Without -o each result lands in its input's folder, even two levels down; notes.txt is not
// picked by --ext xml, so it gets no result.
TEST_F(FolderArgument, ResultsLandBesideEachFoundFile) {
  const ChildRun run = RunConvert({"--ext", "xml", temp_ / "tree"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(temp_ / "tree/a.txt"), RecordLine("a"));
  EXPECT_EQ(ReadFile(temp_ / "tree/sub/deeper/d.txt"), RecordLine("d"));
  EXPECT_FALSE(fs::exists(temp_ / "tree/notes.txt.txt"));
}

// A file named on the command line is converted though its name starts with ~ and --ext asks for
// txt; --ext filters only the scan of tree, which yields notes alone, and the output follows
// argument order.
TEST_F(FolderArgument, FilePathIsConvertedAsGivenEvenWithTilde) {
  const ChildRun run =
      RunConvert({"--stdout", "--ext", "txt", temp_ / "tree/~a.xml", temp_ / "tree", temp_ / "tree/sub/c.xml"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, Lines({"tilde", "notes", "c"}));
}

// An empty folder yields no input at all, which is no failure: status 0 and nothing on either
// stream.
TEST_F(FolderArgument, EmptyFolderConvertsNothingAndSucceeds) {
  fs::create_directory(temp_ / "empty");
  const ChildRun run = RunConvert({"--stdout", temp_ / "empty"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "");
}

// A folder that can't be listed, given or met below a given one, is a failed input
// with a line of its own; the run goes on with everything else.
TEST_F(FolderArgument, FolderThatCantBeListedIsAFailure) {
  // Root can list a folder with mode 0, so the check needs an ordinary user.
  if (RunningAsRoot()) GTEST_SKIP() << kNeedsUnprivilegedUser;
  WriteFile(temp_ / "locked/x.xml", Record("x"));
  WriteFile(temp_ / "tree/sub/closed/y.xml", Record("y"));
  ::chmod((temp_ / "locked").c_str(), 0);
  ::chmod((temp_ / "tree/sub/closed").c_str(), 0);
  // Modes are restored right after the run so the temporary folder can be removed; the trailing
  // slash of locked/ appears as typed in the message.
  const ChildRun run = RunConvert({"--stdout", temp_ / "locked/", temp_ / "tree"});
  ::chmod((temp_ / "locked").c_str(), 0755);
  ::chmod((temp_ / "tree/sub/closed").c_str(), 0755);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, temp_ / "locked/" + ": cannot list folder: Permission denied\n" + temp_ / "tree/sub/closed" +
                         ": cannot list folder: Permission denied\n");
  // The rest of tree still converts, giving the same lines as a full scan of it.
  EXPECT_EQ(run.Out, Lines({"a", "B", "notes", "c", "e", "d"}));
}

TEST_F(FolderArgument, UnreadableFolderAloneFailsTheRun) {
  if (RunningAsRoot()) GTEST_SKIP() << kNeedsUnprivilegedUser;
  fs::create_directory(temp_ / "out");
  WriteFile(temp_ / "locked/x.xml", Record("x"));
  ::chmod((temp_ / "locked").c_str(), 0);
  const ChildRun run = RunConvert({"-o", temp_ / "out", temp_ / "locked"});
  ::chmod((temp_ / "locked").c_str(), 0755);
  // With its only input failed, the run exits 1 and out stays empty.
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, temp_ / "locked" + ": cannot list folder: Permission denied\n");
  EXPECT_TRUE(fs::is_empty(temp_ / "out"));
}

TEST(FilesFrom, ReadsPathsFromStandardInputAfterTheArguments) {
  TempFolder temp;
  for (const char* v : {"1", "2", "3", "4"}) WriteFile(temp / (std::string(v) + ".xml"), Record(v));
  fs::create_directory(temp / "folder");
  WriteFile(temp / "folder/5.xml", Record("5"));

  RunSettings settings;
  settings.Folder = temp.Path();
  // CR LF line ends and empty lines are taken in stride; a folder line is scanned.
  settings.Input = "3.xml\r\n\n" + (temp / "1.xml") + "\nfolder\n4.xml";
  // Arguments come before list entries, so 2 leads; "-" reads the list from settings.Input,
  // relative entries resolve against settings.Folder, and the folder line yields 5 in its place,
  // between 1 and 4.
  const ChildRun run = RunConvert({"--stdout", "-j", "2", "2.xml", "--files-from", "-"}, settings);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, Lines({"2", "3", "1", "5", "4"}));
}

TEST(FilesFrom, ReadsPathsFromAFile) {
  TempFolder temp;
  WriteFile(temp / "a.xml", Record("a"));
  WriteFile(temp / "b.xml", Record("b"));
  WriteFile(temp / "list", (temp / "b.xml") + "\n" + (temp / "a.xml") + "\n");

  const ChildRun run = RunConvert({"--files-from", temp / "list"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(temp / "a.txt"), RecordLine("a"));
  EXPECT_EQ(ReadFile(temp / "b.txt"), RecordLine("b"));
}

// -0 takes NUL-ended entries whole: names with line ends, CR and spaces arrive intact,
// and empty entries are skipped.
TEST(FilesFrom, NullEndedEntriesKeepAnyName) {
  TempFolder temp;
  // Record takes each name's first two characters, which the expected lines li, cr and " s" name.
  const std::string names[] = {"line\nbreak.xml", "cr\r.xml", " space .xml"};
  for (const std::string& name : names) WriteFile(temp / name, Record(name.substr(0, 2)));
  fs::create_directory(temp / "folder");
  WriteFile(temp / "folder/x.xml", Record("x"));

  for (const char* flag : {"-0", "--null"}) {
    RunSettings settings;
    settings.Folder = temp.Path();
    // The double NUL makes an empty entry, which is skipped; the last entry has no closing NUL and
    // is still read.
    settings.Input = names[0] + '\0' + '\0' + names[1] + '\0' + "folder" + '\0' + names[2];
    const ChildRun run = RunConvert({"--stdout", "-j", "2", flag, "--files-from", "-"}, settings);
    ASSERT_EQ(run.ExitCode, 0) << flag << ": " << run.Err;
    EXPECT_EQ(run.Out, Lines({"li", "cr", "x", " s"})) << flag;
  }
}

TEST(FilesFrom, NullEndedListFromAFileWritesResultsBesideEachEntry) {
  TempFolder temp;
  WriteFile(temp / "a\nb.xml", Record("1"));
  WriteFile(temp / "list0", (temp / "a\nb.xml") + std::string(1, '\0'));
  const ChildRun run = RunConvert({"-0", "--files-from", temp / "list0"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  // The result name keeps the line end in its stem and only swaps the extension.
  EXPECT_EQ(ReadFile(temp / "a\nb.txt"), RecordLine("1"));
}

TEST(FilesFrom, EmptyListConvertsNothing) {
  // No path arrives on standard input, so the run converts nothing and still exits 0.
  const ChildRun run = RunConvert({"--files-from", "-"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
}

}  // namespace
}  // namespace tessaline::testing
