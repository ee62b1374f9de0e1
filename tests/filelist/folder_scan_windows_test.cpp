// The folder scan on Windows, where its rules hold as written: real hidden, system
// and read-only attributes, backslash paths, drive roots, and names that differ only
// in case.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filelist/folder_scan.h"
#include "platform/path_helpers.h"
#include "platform/windows_text.h"
#include "support/temp_tree.h"

namespace tessaline {
namespace {

using testing::TempTree;
using Paths = std::vector<std::string>;

void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesW(Widen(path).c_str(), attributes)) << path;
}

Paths Scan(const std::string& folder, const std::string& pattern) {
  Paths added;
  ScanFolderTree(folder, pattern, [&](const std::string& path) { added.push_back(path); });
  return added;
}

// The Part's own example, level by level, with backslashes throughout.
TEST(WindowsFolderScan, AddsFolderByFolderBreadthFirstWithBackslashes) {
  TempTree tree;
  tree.File("a.xml");
  tree.File("~a.xml");
  tree.File("sub/b.xml");
  tree.File("sub/deeper/c.XML");
  tree.File("other/d.txt");
  EXPECT_EQ(Scan(tree.Path(), "*.xml"),
            (Paths{tree.Path() + "\\a.xml", tree.Path() + "\\sub\\b.xml", tree.Path() + "\\sub\\deeper\\c.XML"}));
}

// Exactly hidden + archive is left out; hidden read-only (35) and hidden system (38)
// pass.
TEST(WindowsFolderScan, FileAttributeRule) {
  TempTree tree;
  const std::string left = tree.File("h.xml");
  const std::string readOnly = tree.File("hr.xml");
  const std::string hiddenSystem = tree.File("hs.xml");
  const std::string plain = tree.File("p.xml");
  SetAttributes(left, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  SetAttributes(readOnly, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  SetAttributes(hiddenSystem, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  SetAttributes(plain, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(Scan(tree.Path(), "*.xml"), (Paths{readOnly, hiddenSystem, plain}));
}

// A hidden system folder (22) is neither scanned nor searched; a hidden one is; the
// chosen folder itself is scanned whatever its attributes.
TEST(WindowsFolderScan, FolderAttributeRule) {
  TempTree tree;
  const std::string own = tree.Folder("own");
  tree.File("own/a.xml");
  tree.File("own/hs/b.xml");
  tree.File("own/hs/below/c.xml");
  tree.File("own/h/d.xml");
  tree.File("own/s/e.xml");
  SetAttributes(tree.Path("own/hs"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  SetAttributes(tree.Path("own/h"), FILE_ATTRIBUTE_HIDDEN);
  SetAttributes(tree.Path("own/s"), FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(Scan(own, "*.xml"),
            (Paths{tree.Path("own/a.xml"), tree.Path("own/h/d.xml"), tree.Path("own/s/e.xml")}));

  SetAttributes(own, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  FolderList folders{own + "\\"};
  GetSubDirectories2016(folders, true);
  EXPECT_EQ(folders, FolderList{own + "\\"});  // kept, but not searched
  EXPECT_EQ(Scan(own, "*.xml"), Paths{tree.Path("own/a.xml")});
}

// Case makes no difference to the pattern; names keep their own case.
TEST(WindowsFolderScan, PatternsIgnoreCase) {
  TempTree tree;
  tree.File("A.XML");
  tree.File("b.Xml");
  tree.File("c.xmlx");
  EXPECT_EQ(Scan(tree.Path(), "*.xml"), (Paths{tree.Path("A.XML"), tree.Path("b.Xml")}));
  EXPECT_EQ(Scan(tree.Path(), "*.*").size(), 3u);
}

TEST(WindowsFolderScan, UnicodeFolderAndFileNames) {
  TempTree tree;
  tree.File("na\xC3\xAFve/\xCE\xA9mega.xml");
  tree.File("it\xE2\x80\x99s/skipped.xml");  // the curly apostrophe is 146 in 1252
  const Paths added = Scan(tree.Path(), "*.xml");
  if (::GetACP() == 1252) {
    EXPECT_EQ(added, Paths{tree.Path("na\xC3\xAFve/\xCE\xA9mega.xml")});
  }
  EXPECT_TRUE(IsExistingFile(tree.Path("na\xC3\xAFve/\xCE\xA9mega.xml")));
}

// A folder given with a typed "/" is the same folder.
TEST(WindowsFolderScan, TypedSlashesReachTheSameFolder) {
  TempTree tree;
  tree.File("sub/a.xml");
  FolderList folders{tree.Path() + "/"};
  GetSubDirectories2016(folders, true);
  EXPECT_EQ(folders, (FolderList{tree.Path() + "/", tree.Path() + "/sub\\"}));
}

// A drive root: the files come out as "X:\a.xml", never with a doubled backslash.
// The drive is one made for the tests (TESSALINE_TEST_DRIVE, an empty folder), or
// one defined over a temporary folder.
TEST(WindowsFolderScan, DriveRootGivesSingleBackslashes) {
  TempTree tree;
  std::wstring drive;
  bool defined = false;
  if (const char* given = std::getenv("TESSALINE_TEST_DRIVE"); given != nullptr && *given != '\0') {
    drive = Widen(given);
  } else {
    for (wchar_t letter = L'T'; letter <= L'Y' && drive.empty(); ++letter) {
      const std::wstring candidate{letter, L':'};
      if (::GetDriveTypeW((candidate + L"\\").c_str()) != DRIVE_NO_ROOT_DIR) continue;
      if (::DefineDosDeviceW(0, candidate.c_str(), Widen(tree.Path()).c_str())) {
        drive = candidate;
        defined = true;
      }
    }
  }
  const std::string root = Narrow(drive) + "\\";
  if (drive.empty() || !FolderExists(root)) GTEST_SKIP() << "no drive letter could be made here";
  const Paths files{root + "a.xml", root + "sub\\b.xml"};
  std::filesystem::create_directories(Utf8Path(root + "sub"));
  for (const std::string& file : files) std::ofstream(Utf8Path(file)) << "x";
  const Paths added = Scan(root, "*.xml");
  for (const std::string& file : files) std::filesystem::remove(Utf8Path(file));
  std::filesystem::remove(Utf8Path(root + "sub"));
  if (defined) ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, drive.c_str(), nullptr);
  EXPECT_EQ(added, files);
}

}  // namespace
}  // namespace tessaline
