// Where the desktop program looks for its Samples folder and pointer images: beside
// the executable first, then in the installed data folder.
#include <QDir>
#include <gtest/gtest.h>

#include "support/temp_tree.h"
#include "ui/program_files.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

// A folder as Qt names the executable's (QCoreApplication::applicationDirPath): with
// "/" on every platform, which is the form the lookup keeps.
QString QtFolder(const std::string& path) { return QDir::fromNativeSeparators(Q(path)); }

struct LookupCase {
  const char* Name;
  bool SamplesBesideExecutable;
  bool SamplesInstalled;
  const char* Expected;  // "bin" or "data"
};

class ProgramFilesLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ProgramFilesLookup, PicksTheFolderThatHoldsTheSamples) {
  const LookupCase& c = GetParam();
  TempTree tree;
  const std::string bin = tree.Folder("prefix/bin");
  const std::string data = tree.Folder("prefix/share/tessaline");
  if (c.SamplesBesideExecutable) tree.File("prefix/bin/Samples/a.xml");
  if (c.SamplesInstalled) tree.File("prefix/share/tessaline/Samples/a.xml");
  // A file named Samples is not the folder.
  if (!c.SamplesBesideExecutable) tree.File("prefix/bin/Samples.txt");

  const QString expected = QtFolder(std::string(c.Expected) == "bin" ? bin : data);
  EXPECT_EQ(LocateProgramFiles(QtFolder(bin), InstalledDataFolder(QtFolder(bin))), expected);
}

INSTANTIATE_TEST_SUITE_P(Places, ProgramFilesLookup,
                         ::testing::Values(LookupCase{"BesideTheExecutable", true, false, "bin"},
                                           LookupCase{"BesideWinsOverInstalled", true, true, "bin"},
                                           LookupCase{"InstalledDataFolder", false, true, "data"},
                                           LookupCase{"NeitherKeepsTheExecutablesFolder", false, false, "bin"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ProgramFilesLookup, SamplesAsAPlainFileDoNotCount) {
  TempTree tree;
  const std::string bin = tree.Folder("bin");
  tree.File("bin/Samples");
  tree.File("share/tessaline/Samples/a.xml");
  EXPECT_EQ(LocateProgramFiles(QtFolder(bin), InstalledDataFolder(QtFolder(bin))),
            QtFolder(tree.Path("share/tessaline")));
}

TEST(ProgramFilesLookup, InstalledFolderIsFoundFromTheExecutablesFolder) {
  EXPECT_EQ(InstalledDataFolder(QStringLiteral("/opt/tl/bin")), QStringLiteral("/opt/tl/share/tessaline"));
  EXPECT_EQ(InstalledDataFolder(QStringLiteral("/usr/bin")), QStringLiteral("/usr/share/tessaline"));
}

}  // namespace
}  // namespace tessaline::testing
