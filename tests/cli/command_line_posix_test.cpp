// The options of tessaline-convert, read by the real program.
#include "cli/run_convert.h"
#include "support/library_example.h"

namespace tessaline::testing {
namespace {

// Every OptionOutput case converts this one document, so their Expected strings differ only by the
// options given.
const std::string kExample(kLibraryExample);

// Name becomes the test's name, Options go before the input path, and Expected is the whole
// content of example.txt.
struct OptionCase {
  std::string Name;
  std::vector<std::string> Options;
  std::string Expected;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.Name; }

class OptionOutput : public ::testing::TestWithParam<OptionCase> {};

// The input path goes last, after all options. The result is looked for beside the input, with
// .xml replaced by .txt, and the run must print nothing on standard error.
TEST_P(OptionOutput, ShapesTheResult) {
  TempFolder temp;
  WriteFile(temp / "example.xml", kExample);
  std::vector<std::string> args = GetParam().Options;
  args.push_back(temp / "example.xml");

  const ChildRun run = RunConvert(args);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(ReadFile(temp / "example.txt"), GetParam().Expected);
}

// The lambda turns each Name into the test name, so names must be unique and made of letters and
// digits. The argument text "\\t" reaches the program as a backslash and a t and comes out as a
// tab, and "\\\\" comes out as one backslash. In CsvAndAttributesUtf8 the separator is #, so the
// field #comment, which contains it, is written in quotes. --separator= and -s "" give the same
// output.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionOutput,
    ::testing::Values(
        OptionCase{"Defaults", {}, "library,book,title,Dune\r\nlibrary,book,note,\r\nlibrary,#comment,end\r\n"},
        OptionCase{"NoData", {"--no-data"}, "library,book,title\r\n"},
        OptionCase{"Positions",
                   {"--positions", "--attributes", "--csv", "-s", ";"},
                   "library[1];book[1];@id;7\r\nlibrary[1];book[1];title[1];Dune\r\n"
                   "library[1];book[1];note[1];\r\nlibrary[1];#comment;end\r\n"},
        OptionCase{"NoTags", {"--no-tags"}, "Dune\r\ntitle,note,\r\ntitle,#comment,end\r\n"},
        OptionCase{"Neither", {"--no-tags", "--no-data"}, ""},
        OptionCase{"CommaSpace",
                   {"-s", ", "},
                   "library, book, title, Dune\r\nlibrary, book, note, \r\n"
                   "library, #comment, end\r\n"},
        OptionCase{"TabEscape",
                   {"--separator", "\\t"},
                   "library\tbook\ttitle\tDune\r\nlibrary\tbook\tnote\t\r\n"
                   "library\t#comment\tend\r\n"},
        OptionCase{"BackslashEscape",
                   {"-s", "\\\\"},
                   "library\\book\\title\\Dune\r\nlibrary\\book\\note\\\r\n"
                   "library\\#comment\\end\r\n"},
        OptionCase{"MultiCharacter",
                   {"-s", "::"},
                   "library::book::title::Dune\r\nlibrary::book::note::\r\n"
                   "library::#comment::end\r\n"},
        OptionCase{"EmptySeparator",
                   {"-s", ""},
                   "librarybooktitleDune\r\n\r\nlibrarybooktitlenote\r\n"
                   "librarybooktitle#commentend\r\n"},
        OptionCase{"EmptySeparatorWithEquals",
                   {"--separator="},
                   "librarybooktitleDune\r\n\r\nlibrarybooktitlenote\r\n"
                   "librarybooktitle#commentend\r\n"},
        OptionCase{"DashSeparator",
                   {"-s", "-"},
                   "library-book-title-Dune\r\nlibrary-book-note-\r\nlibrary-#comment-end\r\n"},
        OptionCase{"EncodingNameAnyCase", {"-e", "UTF-8", "--no-tags", "--no-data"}, ""},
        OptionCase{"Attributes",
                   {"--attributes"},
                   "library,book,@id,7\r\nlibrary,book,title,Dune\r\nlibrary,book,note,\r\n"
                   "library,#comment,end\r\n"},
        OptionCase{"AttributesNoTags",
                   {"--attributes", "--no-tags"},
                   "7\r\nDune\r\ntitle,note,\r\ntitle,#comment,end\r\n"},
        OptionCase{
            "AttributesNoData", {"--no-data", "--attributes"}, "library,book,@id\r\nlibrary,book,title\r\n"},
        // Nothing in the example needs quotes.
        OptionCase{"CsvTab",
                   {"--csv", "-s", "\\t"},
                   "library\tbook\ttitle\tDune\r\nlibrary\tbook\tnote\t\r\n"
                   "library\t#comment\tend\r\n"},
        OptionCase{"CsvAndAttributesUtf8",
                   {"--csv", "--attributes", "-s", "#", "-e", "utf-8"},
                   "library#book#@id#7\r\nlibrary#book#title#Dune\r\nlibrary#book#note#\r\n"
                   "library#\"#comment\"#end\r\n"}),
    [](const auto& info) { return info.param.Name; });

// caf\xC3\xA9 \xE2\x82\xAC is UTF-8. By default é and € come out as the single bytes E9 and 80;
// with --encoding utf-8 the bytes pass through unchanged.
TEST(Encoding, Windows1252ByDefaultAndUtf8OnRequest) {
  TempFolder temp;
  WriteFile(temp / "cafe.xml", "<r><v>caf\xC3\xA9 \xE2\x82\xAC</v></r>");  // café €

  ChildRun run = RunConvert({temp / "cafe.xml"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(temp / "cafe.txt"), "r,v,caf\xE9 \x80\r\n");

  run = RunConvert({"--encoding", "utf-8", temp / "cafe.xml"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(temp / "cafe.txt"), "r,v,caf\xC3\xA9 \xE2\x82\xAC\r\n");
}

// α has no Windows-1252 byte, so the default run exits 1, names the input on standard error, and
// leaves the earlier greek.txt holding "old". Only the utf-8 run replaces it.
TEST(Encoding, CharacterOutsideWindows1252FailsUnlessUtf8) {
  TempFolder temp;
  WriteFile(temp / "greek.xml", "<r><v>\xCE\xB1</v></r>");  // α
  WriteFile(temp / "greek.txt", "old");

  ChildRun run = RunConvert({temp / "greek.xml"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find(temp / "greek.xml"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadFile(temp / "greek.txt"), "old");

  run = RunConvert({"-e", "utf-8", temp / "greek.xml"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(temp / "greek.txt"), "r,v,\xCE\xB1\r\n");
}

// The trailing slash on the -o folder is accepted. Only a final .xml is replaced: a.b.xml gives
// a.b.txt. README, which has no extension, gets .txt appended, and so does .xml, a name that is
// only a dot suffix. Nothing is written beside the inputs.
TEST(Output, ResultsGoIntoTheOutputFolder) {
  TempFolder temp;
  WriteFile(temp / "in/a.b.xml", Record("1"));
  WriteFile(temp / "in/README", Record("2"));
  WriteFile(temp / "in/.xml", Record("3"));
  fs::create_directory(temp / "out");

  const ChildRun run =
      RunConvert({"-o", temp / "out/", temp / "in/a.b.xml", temp / "in/README", temp / "in/.xml"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(temp / "out/a.b.txt"), RecordLine("1"));
  EXPECT_EQ(ReadFile(temp / "out/README.txt"), RecordLine("2"));
  EXPECT_EQ(ReadFile(temp / "out/.xml.txt"), RecordLine("3"));
  EXPECT_FALSE(fs::exists(temp / "in/a.b.txt"));
}

// --sync flushes what was written and changes nothing else: the same results, the
// same exit statuses.
TEST(Output, SyncKeepsResultsAndExitStatus) {
  // The second run has no -o, so it writes into in/. The unclosed bad.xml makes the exit status 1
  // and leaves no bad.txt, while a.xml is still converted.
  TempFolder temp;
  WriteFile(temp / "in/a.xml", Record("1"));
  WriteFile(temp / "in/bad.xml", "<r>");
  fs::create_directory(temp / "out");
  ChildRun run = RunConvert({"--sync", "-o", temp / "out", temp / "in/a.xml"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(ReadFile(temp / "out/a.txt"), RecordLine("1"));
  run = RunConvert({"--sync", "-j", "2", temp / "in"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(ReadFile(temp / "in/a.txt"), RecordLine("1"));
  EXPECT_FALSE(fs::exists(temp / "in/bad.txt"));
}

// Settings.Folder is the child's working folder, so the relative name is looked up there and the
// result lands there.
TEST(Output, BareFileNameConvertsBesideItselfInTheWorkingFolder) {
  TempFolder temp;
  WriteFile(temp / "a.xml", Record("1"));
  RunSettings settings;
  settings.Folder = temp.Path();
  const ChildRun run = RunConvert({"a.xml"}, settings);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(temp / "a.txt"), RecordLine("1"));
}

// Args is the whole command line. Every case is expected to be refused before any conversion.
struct UsageCase {
  std::string Name;
  std::vector<std::string> Args;
  std::string Message;  // part of the first line on standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.Name; }

class UsageError : public ::testing::TestWithParam<UsageCase> {};

// a.xml exists in the working folder, and several cases name it, so the missing a.txt shows that
// no file is converted once the arguments are refused.
TEST_P(UsageError, ExitsWithTwoAndConvertsNothing) {
  TempFolder temp;
  WriteFile(temp / "a.xml", Record("1"));
  RunSettings settings;
  settings.Folder = temp.Path();

  const ChildRun run = RunConvert(GetParam().Args, settings);
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  // rfind with position 0 checks that standard error starts with the program's name.
  EXPECT_EQ(run.Err.rfind("tessaline-convert: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(GetParam().Message), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("--help"), std::string::npos) << run.Err;
  EXPECT_FALSE(fs::exists(temp / "a.txt"));
}

// CommaSpace and DashSeparator accept ", " and "-" without --csv, while under --csv a separator of
// two characters, a quote, a line feed, a carriage return or broken bytes is refused.
// MissingSeparator puts -s last, with no value after it. OutputFolderIsAFile passes the input
// itself as -o. FilesFromFolder expects the system's own error text.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageError,
    ::testing::Values(
        UsageCase{"NoPath", {}, "no PATH"}, UsageCase{"OnlyOptions", {"-q", "-j", "2"}, "no PATH"},
        UsageCase{"UnknownOption", {"--frobnicate", "a.xml"}, "--frobnicate"},
        UsageCase{"MissingSeparator", {"a.xml", "-s"}, "separator"},
        UsageCase{"BadEncoding", {"-e", "latin-9", "a.xml"}, "latin-9"},
        UsageCase{"ZeroJobs", {"-j", "0", "a.xml"}, "jobs"},
        UsageCase{"JobsNotANumber", {"-j", "many", "a.xml"}, "many"},
        UsageCase{"MissingOutputFolder", {"-o", "nowhere", "a.xml"}, "nowhere"},
        UsageCase{"OutputFolderIsAFile", {"-o", "a.xml", "a.xml"}, "a.xml"},
        UsageCase{"StdoutWithOutput", {"--stdout", "-o", ".", "a.xml"}, "--stdout"},
        UsageCase{"EmptyExtension", {"--ext=", "."}, "--ext"},
        UsageCase{"FilesFromMissing", {"--files-from", "list.txt"}, "list.txt"},
        UsageCase{"FilesFromFolder", {"--files-from", "."}, "Is a directory"},
        UsageCase{"NullWithoutFilesFrom", {"-0", "a.xml"}, "--files-from"},
        UsageCase{"WithFileNameIntoFiles", {"-H", "a.xml"}, "--with-filename needs --stdout"},
        UsageCase{"CsvWithEmptySeparator", {"--csv", "--separator=", "a.xml"}, "--csv needs a separator"},
        UsageCase{"CsvWithTwoCharacters", {"--csv", "-s", ", ", "a.xml"}, "--csv needs a separator"},
        UsageCase{"CsvWithQuote", {"-s", "\"", "--csv", "a.xml"}, "--csv needs a separator"},
        UsageCase{"CsvWithLineFeed", {"--csv", "-s", "\n", "a.xml"}, "--csv needs a separator"},
        UsageCase{"CsvWithCarriageReturn", {"--csv", "-s", "\r", "a.xml"}, "--csv needs a separator"},
        UsageCase{"CsvWithBrokenCharacter", {"--csv", "-s", "\xE2\x82", "a.xml"}, "--csv needs a separator"}),
    [](const auto& info) { return info.param.Name; });

TEST(Help, PrintsTheUsageOnStandardOutput) {
  // Both spellings must give the same result: exit 0, the usage line first on standard output,
  // every long option listed, and nothing on standard error.
  for (const char* flag : {"-h", "--help"}) {
    const ChildRun run = RunConvert({flag});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out.rfind("Usage: tessaline-convert [OPTIONS] PATH...\n", 0), 0u) << run.Out;
    for (const char* option :
         {"--output", "--separator", "--no-tags", "--no-data", "--encoding", "--ext", "--stdout", "--jobs",
          "--files-from", "--null", "--attributes", "--csv", "--quiet", "--sync", "--version"})
      EXPECT_NE(run.Out.find(option), std::string::npos) << option;
    EXPECT_EQ(run.Err, "");
  }
}

TEST(Help, VersionPrintsNameAndNumber) {
  const ChildRun run = RunConvert({"--version"});
  EXPECT_EQ(run.ExitCode, 0);
  // The project's version, the one the package carries.
  EXPECT_EQ(run.Out, "tessaline-convert " TESSALINE_VERSION "\n");
}

// After "--", "-a.xml" is taken as a path, not an option, and its result keeps the leading dash.
TEST(Arguments, DoubleDashEndsTheOptions) {
  TempFolder temp;
  WriteFile(temp / "-a.xml", Record("1"));
  RunSettings settings;
  settings.Folder = temp.Path();
  const ChildRun run = RunConvert({"--", "-a.xml"}, settings);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadFile(temp / "-a.txt"), RecordLine("1"));
}

}  // namespace
}  // namespace tessaline::testing
