// The desktop program's command line: file arguments, --version, --help, and
// options it doesn't know.
#include <QDir>
#include <gtest/gtest.h>

#include "ui/program_arguments.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

// An absolute path on this platform: on Windows one with a drive letter, since a
// path from the root alone is taken on the current drive.
#ifdef _WIN32
#define AT_ROOT(path) "C:" path
#else
// Off Windows a path from the root is already absolute and stays as written.
#define AT_ROOT(path) path
#endif

// The absolute form of a relative argument, taken against the current folder.
QString Here(const char* relative) { return QDir::current().absoluteFilePath(QLatin1String(relative)); }

// Files holds the expected absolute paths in order, duplicates kept; Unknown holds the unknown
// options' names without their dashes or any "=value", so "--x=1" gives "x".
struct ArgumentsCase {
  const char* Name;
  QStringList Arguments;  // after the program name
  QStringList Files;
  QStringList Unknown;
  bool Version = false;
  bool Help = false;
};

class ProgramArgumentsRead : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArgumentsRead, GivesFilesInOrderAndTheFlags) {
  const ArgumentsCase& c = GetParam();
  // The program name is put first, as in argv, so that Arguments start at the first real argument.
  const ProgramArguments read = ReadProgramArguments(QStringList{QStringLiteral("tessaline")} + c.Arguments);
  EXPECT_EQ(read.Files, c.Files);
  EXPECT_EQ(read.UnknownOptions, c.Unknown);
  EXPECT_EQ(read.ShowVersion, c.Version);
  EXPECT_EQ(read.ShowHelp, c.Help);
}

// Among the cases, "sub/../b.xml" comes back cleaned to b.xml; after "--" even "-x.xml" and
// "--version" are files and set no flag; an empty argument adds nothing; and help given with a
// file still keeps the file.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramArgumentsRead,
    ::testing::Values(
        ArgumentsCase{"None", {}, {}, {}},
        ArgumentsCase{"AbsoluteFilesKeepTheirOrder",
                      {AT_ROOT("/data/b.xml"), AT_ROOT("/data/a.xml"), AT_ROOT("/data/b.xml")},
                      {AT_ROOT("/data/b.xml"), AT_ROOT("/data/a.xml"), AT_ROOT("/data/b.xml")},
                      {}},
        ArgumentsCase{
            "RelativeFilesBecomeAbsolute", {"a.xml", "sub/../b.xml"}, {Here("a.xml"), Here("b.xml")}, {}},
        ArgumentsCase{"NamesWithSpacesAndNonAscii",
                      {AT_ROOT("/d/my file.xml"), AT_ROOT("/d/\u00e9t\u00e9.xml")},
                      {AT_ROOT("/d/my file.xml"), AT_ROOT("/d/\u00e9t\u00e9.xml")},
                      {}},
        ArgumentsCase{"UnknownOptionsAreIgnored",
                      {"--frobnicate", AT_ROOT("/d/a.xml"), "-zap", AT_ROOT("/d/b.xml"), "--x=1"},
                      {AT_ROOT("/d/a.xml"), AT_ROOT("/d/b.xml")},
                      {"frobnicate", "zap", "x"}},
        ArgumentsCase{
            "DoubleDashEndsTheOptions", {"--", "-x.xml", "--version"}, {Here("-x.xml"), Here("--version")}, {}},
        ArgumentsCase{"EmptyArgumentAddsNothing", {"", AT_ROOT("/d/a.xml")}, {AT_ROOT("/d/a.xml")}, {}},
        ArgumentsCase{"Version", {"--version"}, {}, {}, true, false},
        ArgumentsCase{"ShortHelp", {"-h"}, {}, {}, false, true},
        ArgumentsCase{"LongHelp", {"--help", AT_ROOT("/d/a.xml")}, {AT_ROOT("/d/a.xml")}, {}, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ProgramArgumentsText, VersionIsTheProjectVersion) {
  // The version text is the name, a space, the project version and a newline; the help text opens
  // with the usage line.
  EXPECT_EQ(ProgramVersionText(), QStringLiteral("tessaline " TESSALINE_VERSION "\n"));
  EXPECT_TRUE(ProgramHelpText().startsWith(QStringLiteral("Usage: tessaline [OPTIONS] [FILE...]\n")));
}

}  // namespace
}  // namespace tessaline::testing
