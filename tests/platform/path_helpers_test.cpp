/*
 * Table-driven checks of the path-string helpers in both Windows and Posix style, plus one check
 * of FolderExists on real folders. Each table row names a helper as a string, Apply runs it with
 * the suite's style, and the row's expected string is compared with the result. The same PathCase
 * rows serve both suites; only the style passed to Apply differs.
 */
#include "platform/path_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <random>

namespace tessaline {
namespace {

struct PathCase {
  const char* function;
  const char* input;
  const char* expected;
};

// Lets gtest name a failing row by the call it made instead of printing raw struct bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.function << "(" << c.input << ")"; }

// Any name other than the first three goes to CollapseBackslashes. RemoveExtension takes no style,
// so it behaves the same in both suites.
std::string Apply(const PathCase& c, PathStyle style) {
  const std::string f = c.function;
  if (f == "FileNamePart") return FileNamePart(c.input, style);
  if (f == "FolderPart") return FolderPart(c.input, style);
  if (f == "RemoveExtension") return RemoveExtension(c.input);
  return CollapseBackslashes(c.input, style);
}

class WindowsPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(WindowsPaths, GivesTheDocumentedResult) {
  EXPECT_EQ(Apply(GetParam(), PathStyle::Windows), GetParam().expected)
      << GetParam().function << "(" << GetParam().input << ")";
}

// In Windows style only backslashes split a path, so "C:/data/a.xml" comes back whole. FolderPart
// keeps the trailing separator. RemoveExtension keeps a name that is only a dot-extension and
// drops a lone trailing dot. For CollapseBackslashes, the table expects a leading run of any
// length to become exactly two backslashes, even a single one. Inside the path, two become one
// while three or four become two.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsPaths,
    ::testing::Values(
        PathCase{"FileNamePart", R"(C:\data\a.xml)", "a.xml"}, PathCase{"FileNamePart", "a.xml", "a.xml"},
        PathCase{"FileNamePart", R"(C:\data\)", ""}, PathCase{"FileNamePart", "C:/data/a.xml", "C:/data/a.xml"},
        PathCase{"FolderPart", R"(C:\data\a.xml)", R"(C:\data\)"}, PathCase{"FolderPart", "a.xml", ""},
        PathCase{"FolderPart", R"(\\srv\share\a.xml)", R"(\\srv\share\)"},
        PathCase{"RemoveExtension", "a.b.xml", "a.b"}, PathCase{"RemoveExtension", "README", "README"},
        PathCase{"RemoveExtension", ".xml", ".xml"}, PathCase{"RemoveExtension", "a.", "a"},
        PathCase{"RemoveExtension", "", ""},
        PathCase{"CollapseBackslashes", R"(C:\out\\a.txt)", R"(C:\out\a.txt)"},
        PathCase{"CollapseBackslashes", R"(C:\a\\\b)", R"(C:\a\\b)"},
        PathCase{"CollapseBackslashes", R"(C:\a\\\\b)", R"(C:\a\\b)"},
        PathCase{"CollapseBackslashes", R"(\\srv\share\\a.txt)", R"(\\srv\share\a.txt)"},
        PathCase{"CollapseBackslashes", R"(\\\srv\a)", R"(\\srv\a)"},
        PathCase{"CollapseBackslashes", R"(\dir\a.txt)", R"(\\dir\a.txt)"},
        PathCase{"CollapseBackslashes", R"(\\\\)", R"(\\)"}, PathCase{"CollapseBackslashes", "", ""}));

class PosixPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(PosixPaths, GivesTheExpectedResult) {
  EXPECT_EQ(Apply(GetParam(), PathStyle::Posix), GetParam().expected)
      << GetParam().function << "(" << GetParam().input << ")";
}

// In Posix style only '/' separates, so backslashes are ordinary characters left alone. A run of
// slashes becomes one slash, even at the start.
INSTANTIATE_TEST_SUITE_P(Table, PosixPaths,
                         ::testing::Values(PathCase{"FileNamePart", "/data/a.xml", "a.xml"},
                                           PathCase{"FileNamePart", "/data/", ""},
                                           PathCase{"FileNamePart", R"(dir\a.xml)", R"(dir\a.xml)"},
                                           PathCase{"FolderPart", "/data/a.xml", "/data/"},
                                           PathCase{"FolderPart", "/a.xml", "/"},
                                           PathCase{"FolderPart", "a.xml", ""},
                                           PathCase{"CollapseBackslashes", "/out//a.txt", "/out/a.txt"},
                                           PathCase{"CollapseBackslashes", "/a///b", "/a/b"},
                                           PathCase{"CollapseBackslashes", "//srv/a", "/srv/a"},
                                           PathCase{"CollapseBackslashes", R"(/a\\b)", R"(/a\\b)"},
                                           PathCase{"CollapseBackslashes", "", ""}));

TEST(FolderExists, TrueOnlyForAnExistingFolder) {
  // A random suffix keeps concurrent or leftover runs from sharing a folder.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("tessaline-folder-exists-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "file.xml") << "<a/>";
#ifndef _WIN32
  // On systems with symlinks, a link to a folder counts as a folder.
  std::filesystem::create_symlink(dir, dir.string() + "-link");
  EXPECT_TRUE(FolderExists(dir.string() + "-link"));
  std::filesystem::remove(dir.string() + "-link");
#endif

  EXPECT_TRUE(FolderExists(dir.string()));
  EXPECT_TRUE(FolderExists(dir.string() + "/"));
  EXPECT_TRUE(FolderExists(dir.string() + PathSeparator()));
  EXPECT_FALSE(FolderExists((dir / "file.xml").string()));
  EXPECT_FALSE(FolderExists((dir / "missing").string()));
  // An empty path is never a folder.
  EXPECT_FALSE(FolderExists(""));

  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessaline
