// The Windows side of the file-system queries, on real files: attributes as the
// file system keeps them, roots, identities, long paths, code pages.
#include <windows.h>
#undef GetFileAttributes  // ours, from file_system.h

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"
#include "platform/path_helpers.h"
#include "platform/windows_text.h"
#include "support/file_contents.h"
#include "support/temp_tree.h"
#include "support/write_text_file.h"

namespace tessaline {
namespace {

using testing::TempTree;
using testing::WriteResult;
using testing::WriteTextFile;

// Converts the UTF-8 path with Widen and sets the bits straight through Win32, so each test
// controls what the file system stores. An ASSERT failing inside this void helper returns only
// from the helper; the calling test keeps running.
void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesW(Widen(path).c_str(), attributes)) << path;
}

// Each step writes raw Win32 bits and expects GetFileAttributes to report the same set in the
// program's own constants.
TEST(WindowsAttributes, AreTheFileSystemsOwnLessTheBitsTheRulesDontKnow) {
  TempTree tree;
  const std::string file = tree.File("a.xml");
  const std::string folder = tree.Folder("sub");
  SetAttributes(file, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributes(file), kAttributeArchive);
  SetAttributes(file, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributes(file), kAttributeHidden + kAttributeArchive);
  SetAttributes(file, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  // 35 is read-only 1 + hidden 2 + archive 32, the Win32 values.
  EXPECT_EQ(GetFileAttributes(file), 35u);
  // The not-content-indexed bit is not reported, so only archive is left.
  SetAttributes(file, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  EXPECT_EQ(GetFileAttributes(file), kAttributeArchive);

  SetAttributes(folder, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // 22 is directory 16 + hidden 2 + system 4; the directory bit is reported along with the rest.
  EXPECT_EQ(GetFileAttributes(folder), 22u);
  EXPECT_EQ(GetFileAttributes(folder + "\\"), 22u);
  // Both a missing path and an empty one give an empty optional rather than zero.
  EXPECT_FALSE(GetFileAttributes(tree.Path("missing")).has_value());
  EXPECT_FALSE(GetFileAttributes("").has_value());
}

TEST(WindowsExistence, FilesFoldersAndTypedSlashes) {
  TempTree tree;
  const std::string file = tree.File("a.xml");
  const std::string folder = tree.Folder("sub");
  // IsRegularFile and FolderExists each hold for one kind only, while FileExists holds for both
  // kinds.
  EXPECT_TRUE(IsRegularFile(file));
  EXPECT_FALSE(IsRegularFile(folder));
  EXPECT_FALSE(IsRegularFile(tree.Path("missing.xml")));
  EXPECT_TRUE(FolderExists(folder));
  // A trailing separator of either kind, and forward slashes inside the path, still name the
  // folder.
  EXPECT_TRUE(FolderExists(folder + "\\"));
  EXPECT_TRUE(FolderExists(tree.Path() + "/sub/"));
  EXPECT_FALSE(FolderExists(file));
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(folder));
  // Expects the file TempTree made by default to be one byte long; a folder has no regular-file
  // size.
  EXPECT_EQ(RegularFileSize(file), 1u);
  EXPECT_FALSE(RegularFileSize(folder).has_value());
}

TEST(WindowsRoots, DriveRootsHoweverSpelt) {
  TempTree tree;
  // Assumes the temporary folder sits on a lettered drive, so the first two characters are the
  // letter and colon.
  const std::string drive = tree.Path().substr(0, 2);  // "C:"
  for (const std::string& root : {drive + "\\", drive + "/", drive + "\\.", "\\\\?\\" + drive + "\\"}) {
    EXPECT_TRUE(IsRootFolder(root)) << root;
  }
  // Any folder below the root is not a root, with or without a trailing separator, and a missing
  // path is not one either.
  EXPECT_FALSE(IsRootFolder(tree.Path()));
  EXPECT_FALSE(IsRootFolder(tree.Path() + "\\"));
  EXPECT_FALSE(IsRootFolder(tree.Path("missing")));
}

TEST(WindowsPathLength, CountsUtf16Characters) {
  // The boundary lies between 259 and 260 characters.
  EXPECT_FALSE(IsPathTooLong(std::string(259, 'a')));
  EXPECT_TRUE(IsPathTooLong(std::string(260, 'a')));
  // "Ω" is two bytes and one character.
  std::string omegas;
  // 259 two-byte characters make 518 bytes yet still pass, so the length is counted in characters,
  // not bytes.
  for (int i = 0; i < 259; ++i) omegas += "\xCE\xA9";
  EXPECT_FALSE(IsPathTooLong(omegas));
  EXPECT_TRUE(IsPathTooLong(omegas + "\xCE\xA9"));
}

TEST(WindowsIdentity, SameFileThroughAnySpellingDifferentFilesApart) {
  TempTree tree;
  const std::string a = tree.File("Data.xml");
  const std::string b = tree.File("other.xml");
  const auto identity = GetFileIdentity(a);
  ASSERT_TRUE(identity.has_value());
  // The name is matched without regard to case, and slash or backslash both reach the same file.
  EXPECT_EQ(GetFileIdentity(tree.Path("DATA.XML")), identity);
  EXPECT_EQ(GetFileIdentity(tree.Path() + "/Data.xml"), identity);
  EXPECT_NE(GetFileIdentity(b), identity);
  EXPECT_FALSE(GetFileIdentity(tree.Path("missing")).has_value());
  EXPECT_TRUE(GetFolderIdentity(tree.Path()).has_value());
  // A folder identity is refused for a regular file.
  EXPECT_FALSE(GetFolderIdentity(a).has_value());
}

// Expected order ignores case, so A.xml comes before b.xml, and the name that begins with U+03A9
// comes after the ASCII name c.
TEST(WindowsListing, NamesInNtfsOrderWithTheirKinds) {
  TempTree tree;
  tree.File("b.xml");
  tree.File("\xCE\xA9mega.xml");
  tree.File("A.xml");
  tree.Folder("c");
  const DirectoryListing listing = ListDirectory(tree.Path());
  ASSERT_EQ(listing.Status, ListingStatus::Ok);
  ASSERT_EQ(listing.Entries.size(), 4u);
  EXPECT_EQ(listing.Entries[0].Name, "A.xml");
  EXPECT_EQ(listing.Entries[1].Name, "b.xml");
  EXPECT_EQ(listing.Entries[2].Name, "c");
  EXPECT_EQ(listing.Entries[2].Type, EntryType::Directory);
  EXPECT_EQ(listing.Entries[3].Name, "\xCE\xA9mega.xml");
  EXPECT_EQ(listing.Entries[3].Type, EntryType::RegularFile);

  // A missing folder gives NotFound together with the system error number, not an empty Ok
  // listing.
  const DirectoryListing missing = ListDirectory(tree.Path("missing"));
  EXPECT_EQ(missing.Status, ListingStatus::NotFound);
  EXPECT_EQ(missing.ErrorNumber, kErrorPathNotFound);
}

// Paths past the classic 260-character limit work for every call.
TEST(WindowsLongPaths, FoldersFilesAndResultsBeyondTheClassicLimit) {
  TempTree tree;
  std::string relative;
  // Six segments of 60 letters each, 'a' through 'f', joined by '/', make 365 characters before
  // the tree's own path is added.
  for (int i = 0; i < 6; ++i) relative += (i ? "/" : "") + std::string(60, static_cast<char>('a' + i));
  const std::string deep = tree.Path(relative);
  ASSERT_GT(deep.size(), 300u);
  std::string made = tree.Path();
  // Creates one level per pass, because CreateDirectoryW makes only the last component. Each call
  // goes through WidePath.
  for (const char* part = relative.c_str(); *part != '\0';) {
    const char* end = part;
    while (*end != '\0' && *end != '/') ++end;
    made += "\\" + std::string(part, end);
    ASSERT_TRUE(::CreateDirectoryW(WidePath(made).c_str(), nullptr)) << ::GetLastError();
    // Steps past the '/' to the next segment, or stays on the terminator so the loop ends.
    part = *end == '/' ? end + 1 : end;
  }
  // deep is spelt with '/' between segments, so the call must take mixed separators past the
  // limit.
  EXPECT_TRUE(FolderExists(deep));
  const std::string result = deep + "\\r.txt";
  // Five bytes in and a size of 5 out shows the \r\n was written unchanged.
  const WriteResult written = WriteTextFile("a,b\r\n", result);
  ASSERT_TRUE(written.Ok) << written.Reason;
  EXPECT_TRUE(IsRegularFile(result));
  EXPECT_EQ(RegularFileSize(result), 5u);
  const DirectoryListing listing = ListDirectory(deep);
  ASSERT_EQ(listing.Entries.size(), 1u);
  EXPECT_EQ(listing.Entries[0].Name, "r.txt");
  EXPECT_TRUE(RemoveFile(result));
  // Remove the deep folders from the bottom; the tree's own removal may not reach them.
  for (std::string folder = deep; folder.size() > tree.Path().size();
       folder = folder.substr(0, folder.rfind('\\'))) {
    ::RemoveDirectoryW(WidePath(folder).c_str());
  }
}

// expected set to nullptr means the conversion must fail. Any bytes produced are then only
// printed.
struct CodePageCase {
  unsigned codePage;
  const char* text;      // UTF-8
  const char* expected;  // bytes, or nullptr when the text can't be held
};

class CodePages : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePages, UseTheCodePagesOwnTableAndNeverABestFit) {
  const CodePageCase& c = GetParam();
  std::string out;
  EncodingFailure failure;
  // failure is filled in here but not checked; the encoder test below checks the message.
  const bool ok = Utf8ToCodePage(c.codePage, c.text, out, &failure);
  if (c.expected != nullptr) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, c.expected);
  } else {
    EXPECT_FALSE(ok) << out;
  }
}

// The 1252 case expects a refusal where a best-fit mapping would have substituted a plain letter.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePages,
    ::testing::Values(CodePageCase{1251, "\xD0\x9F\xD1\x80\xD0\xB8", "\xCF\xF0\xE8"},  // При
                      CodePageCase{1251, "a\xCE\xA9", nullptr},                        // Greek Ω is not in 1251
                      CodePageCase{1250, "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xA3\xF3\x64\x9F"},  // Łódź
                      CodePageCase{1250, "\xC3\xA6", nullptr},  // æ is not in 1250
                      CodePageCase{1252, "\xC4\x81", nullptr},  // ā would best-fit to a
                      CodePageCase{932, "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B"},  // 日本 in Shift_JIS
                      CodePageCase{932, "\xC3\xA9", nullptr}));                           // é is not in 932

TEST(CodePageEncoder, NamesTheCodePageAndTheLineOfAFailure) {
  TextEncoder encoder = TextEncoder::ForCodePage(1251);
  std::string out;
  // The same 1251 mapping as in the table turns the Cyrillic letter into one byte. The ASCII and
  // \r\n pass through unchanged.
  EXPECT_TRUE(encoder.Encode("r,v,\xD0\x9F\r\n", out));
  EXPECT_EQ(out, "r,v,\xCF\r\n");
  EXPECT_FALSE(encoder.Encode("r,v,x\r\nr,w,\xCE\xA9\r\n", out));
  EXPECT_EQ(encoder.FailureReason(1),
            "line 3 of the result holds the character U+03A9 '\xCE\xA9', which Windows-1251 cannot represent");
}

TEST(CodePageEncoder, TheSystemCodePageIsTheAnsiOne) {
  // The system encoding follows the ANSI code page, whatever it is, so only ASCII is checked to
  // come out unchanged.
  EXPECT_EQ(AnsiCodePage(), ::GetACP());
  std::string out;
  TextEncoder encoder(OutputEncoding::SystemCodePage);
  EXPECT_TRUE(encoder.Encode("plain ASCII\r\n", out));
  EXPECT_EQ(out, "plain ASCII\r\n");
}

}  // namespace
}  // namespace tessaline
