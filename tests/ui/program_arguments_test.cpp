// The desktop program's command line: file arguments, --version, --help, and
// options it doesn't know.
#include <QDir>
#include <gtest/gtest.h>

#include "ui/program_arguments.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

QString Here(const char* relative) { return QDir::current().absoluteFilePath(QLatin1String(relative)); }

struct ArgumentsCase {
  const char* name;
  QStringList arguments;  // after the program name
  QStringList files;
  QStringList unknown;
  bool version = false;
  bool help = false;
};

class ProgramArgumentsRead : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArgumentsRead, GivesFilesInOrderAndTheFlags) {
  const ArgumentsCase& c = GetParam();
  const ProgramArguments read = ReadProgramArguments(QStringList{QStringLiteral("tessaline")} + c.arguments);
  EXPECT_EQ(read.files, c.files);
  EXPECT_EQ(read.unknownOptions, c.unknown);
  EXPECT_EQ(read.showVersion, c.version);
  EXPECT_EQ(read.showHelp, c.help);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramArgumentsRead,
    ::testing::Values(
        ArgumentsCase{"None", {}, {}, {}},
        ArgumentsCase{"AbsoluteFilesKeepTheirOrder",
                      {"/data/b.xml", "/data/a.xml", "/data/b.xml"},
                      {"/data/b.xml", "/data/a.xml", "/data/b.xml"}, {}},
        ArgumentsCase{"RelativeFilesBecomeAbsolute", {"a.xml", "sub/../b.xml"},
                      {Here("a.xml"), Here("b.xml")}, {}},
        ArgumentsCase{"NamesWithSpacesAndNonAscii", {"/d/my file.xml", "/d/\u00e9t\u00e9.xml"},
                      {"/d/my file.xml", "/d/\u00e9t\u00e9.xml"}, {}},
        ArgumentsCase{"UnknownOptionsAreIgnored",
                      {"--frobnicate", "/d/a.xml", "-zap", "/d/b.xml", "--x=1"},
                      {"/d/a.xml", "/d/b.xml"}, {"frobnicate", "zap", "x"}},
        ArgumentsCase{"DoubleDashEndsTheOptions", {"--", "-x.xml", "--version"},
                      {Here("-x.xml"), Here("--version")}, {}},
        ArgumentsCase{"EmptyArgumentAddsNothing", {"", "/d/a.xml"}, {"/d/a.xml"}, {}},
        ArgumentsCase{"Version", {"--version"}, {}, {}, true, false},
        ArgumentsCase{"ShortHelp", {"-h"}, {}, {}, false, true},
        ArgumentsCase{"LongHelp", {"--help", "/d/a.xml"}, {"/d/a.xml"}, {}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramArgumentsText, VersionIsTheProjectVersion) {
  EXPECT_EQ(ProgramVersionText(), QStringLiteral("tessaline " TESSALINE_VERSION "\n"));
  EXPECT_TRUE(ProgramHelpText().startsWith(QStringLiteral("Usage: tessaline [OPTIONS] [FILE...]\n")));
}

}  // namespace
}  // namespace tessaline::testing
