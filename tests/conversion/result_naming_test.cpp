/*
 * Checks ResultPath against a table of rows, each giving an input path, a save mode, an output
 * folder, a path style and the exact path expected. The rows show the last extension replaced by
 * ".txt" whatever its case, a compression suffix dropped before that, and a name with no
 * extension, or only a leading-dot name, kept whole with ".txt" added. Saving beside the source
 * takes the input's own folder and ignores the folder given. Doubled separators are collapsed, and
 * a folder without a trailing separator gets one.
 */
#include "conversion/result_naming.h"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

// Folder is passed even for beside-source rows, and Expected is compared as a whole string, so
// separators and letter case must match exactly.
struct NamingCase {
  const char* Input;
  SaveMode Mode;
  const char* Folder;
  PathStyle Style;
  const char* Expected;
};

// Lets gtest name a failing row by its input path rather than printing the struct's bytes.
void PrintTo(const NamingCase& c, std::ostream* out) { *out << c.Input; }

class ResultNaming : public testing::TestWithParam<NamingCase> {};

TEST_P(ResultNaming, Path) {
  const NamingCase& c = GetParam();
  EXPECT_EQ(ResultPath(c.Input, c.Mode, c.Folder, c.Style), c.Expected) << c.Input;
}

constexpr auto kToFolder = SaveMode::SaveToFolder;
constexpr auto kBeside = SaveMode::SaveBesideSource;
constexpr auto kWin = PathStyle::Windows;
constexpr auto kPosix = PathStyle::Posix;

// Traced: "/in/data.xml.BZ2" to "/out" loses ".BZ2" as a compression suffix, then ".xml", giving
// "/out/data.txt". "/in/.gz" has nothing left before the dot, so ".gz" stays as the name and gains
// ".txt".
INSTANTIATE_TEST_SUITE_P(
    Table, ResultNaming,
    testing::Values(NamingCase{"C:\\in\\data.xml", kToFolder, "C:\\out\\", kWin, "C:\\out\\data.txt"},
                    NamingCase{"C:\\in\\data.xml", kToFolder, "C:\\out", kWin, "C:\\out\\data.txt"},
                    NamingCase{"C:\\in\\a.b.xml", kToFolder, "C:\\out", kWin, "C:\\out\\a.b.txt"},
                    NamingCase{"C:\\in\\README", kToFolder, "C:\\out", kWin, "C:\\out\\README.txt"},
                    NamingCase{"C:\\in\\.xml", kToFolder, "C:\\out", kWin, "C:\\out\\.xml.txt"},
                    NamingCase{"C:\\in\\Data.XML", kToFolder, "C:\\out", kWin, "C:\\out\\Data.txt"},
                    NamingCase{"C:\\in\\data.xml", kBeside, "ignored", kWin, "C:\\in\\data.txt"},
                    NamingCase{"\\\\server\\share\\in\\data.xml", kBeside, "", kWin,
                               "\\\\server\\share\\in\\data.txt"},
                    NamingCase{"C:\\in\\notes.txt", kBeside, "", kWin, "C:\\in\\notes.txt"},
                    // A bare relative name: the current folder, neither the root nor a network path.
                    NamingCase{"data.xml", kBeside, "", kWin, "data.txt"},
                    NamingCase{"data.xml", kBeside, "", kPosix, "data.txt"},
                    NamingCase{"/in/data.xml", kToFolder, "/out/", kPosix, "/out/data.txt"},
                    NamingCase{"/in/data.xml", kToFolder, "/out//sub", kPosix, "/out/sub/data.txt"},
                    NamingCase{"/in/a.b.xml", kBeside, "", kPosix, "/in/a.b.txt"},
                    NamingCase{"/in/README", kBeside, "", kPosix, "/in/README.txt"},
                    NamingCase{"/in/.xml", kBeside, "", kPosix, "/in/.xml.txt"},
                    NamingCase{"/in//deep/X.Xml", kBeside, "", kPosix, "/in/deep/X.txt"},
                    NamingCase{"rel/data.xml", kBeside, "", kPosix, "rel/data.txt"},
                    NamingCase{"/data.xml", kBeside, "", kPosix, "/data.txt"},
                    NamingCase{"/in/back\\slash.xml", kBeside, "", kPosix, "/in/back\\slash.txt"},
                    // A compression suffix, in any case, goes before the extension does.
                    NamingCase{"/in/data.xml.gz", kBeside, "", kPosix, "/in/data.txt"},
                    NamingCase{"/in/data.xml.BZ2", kToFolder, "/out", kPosix, "/out/data.txt"},
                    NamingCase{"C:\\in\\data.xml.Xz", kBeside, "", kWin, "C:\\in\\data.txt"},
                    NamingCase{"/in/data.XML.zst", kBeside, "", kPosix, "/in/data.txt"},
                    NamingCase{"/in/data.gz", kBeside, "", kPosix, "/in/data.txt"},
                    NamingCase{"/in/data.tar.gz", kBeside, "", kPosix, "/in/data.txt"},
                    NamingCase{"/in/data.zstd", kBeside, "", kPosix, "/in/data.txt"},
                    NamingCase{"/in/.gz", kBeside, "", kPosix, "/in/.gz.txt"}));

}  // namespace
}  // namespace tessaline
