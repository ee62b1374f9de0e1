/*
 * Tests the POSIX layer that reports files the Windows way. GetFileAttributes builds Windows
 * attribute bits from what POSIX says about an entry. FileExists, IsRootFolder and IsPathTooLong
 * answer single path questions. ListDirectory returns a folder's entries in the order
 * NameComesFirst defines, with entry types and Windows-style error numbers. MatchesWildcard
 * applies "*" and "?" by character, ignoring case, including outside ASCII.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/temp_tree.h"

namespace tessaline {
namespace {

using testing::TempTree;

// ---- Attributes ------------------------------------------------------------

class Attributes : public ::testing::Test {
 protected:
  TempTree tree;
};

// Each kind of entry maps to a sum of bits. A leading dot adds hidden, and modes 0444 and 0555 add
// read-only. A link adds reparse point plus directory when it targets a folder, archive when it
// targets a file, and nothing more when dangling. A regular file adds archive, and a pipe gets no
// bits at all.
TEST_F(Attributes, CarryTheWindowsBitsForEachKindOfEntry) {
  tree.File("plain.xml");
  tree.File(".dot.xml");
  ::chmod(tree.File(".locked.xml").c_str(), 0444);
  ::chmod(tree.File("locked.xml").c_str(), 0444);
  tree.Folder("dir");
  tree.Folder(".hidden-dir");
  ::chmod(tree.Folder("locked-dir").c_str(), 0555);
  tree.Link(tree.Path("plain.xml"), "to-file");
  tree.Link(tree.Path("dir"), "to-dir");
  tree.Link(tree.Path("dir"), ".hidden-link");
  tree.Link(tree.Path("missing"), "dangling");
  tree.Fifo("pipe");

  // Pairs a path relative to the tree with the exact attribute sum expected for it; a trailing
  // slash must not change the result.
  struct Case {
    std::string relative;
    unsigned expected;
  };
  const std::vector<Case> cases = {
      {"plain.xml", kAttributeArchive},
      {".dot.xml", kAttributeHidden + kAttributeArchive},  // 34, the scan leaves it out
      {".locked.xml", kAttributeReadOnly + kAttributeHidden + kAttributeArchive},
      {"locked.xml", kAttributeReadOnly + kAttributeArchive},
      {"dir", kAttributeDirectory},
      {"dir/", kAttributeDirectory},
      {".hidden-dir", kAttributeHidden + kAttributeDirectory},
      {"locked-dir", kAttributeReadOnly + kAttributeDirectory},
      {"to-file", kAttributeReparsePoint + kAttributeArchive},
      {"to-dir", kAttributeReparsePoint + kAttributeDirectory},
      {"to-dir/", kAttributeReparsePoint + kAttributeDirectory},
      {".hidden-link", kAttributeReparsePoint + kAttributeHidden + kAttributeDirectory},
      {"dangling", kAttributeReparsePoint},
      {"pipe", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileAttributes(tree.Path(c.relative)), c.expected) << c.relative;
  }
}

// No attributes come back for a missing path, an empty path, or a path that treats a regular file
// as a folder, with or without a trailing slash.
TEST_F(Attributes, CantBeReadForMissingOrMalformedPaths) {
  tree.File("file.xml");
  EXPECT_FALSE(GetFileAttributes(tree.Path("missing")));
  EXPECT_FALSE(GetFileAttributes(""));
  EXPECT_FALSE(GetFileAttributes(tree.Path("file.xml/")));  // a file is not a folder
  EXPECT_FALSE(GetFileAttributes(tree.Path("file.xml/below")));
}

// Even system-owned locations get no system bit; each path must exist, or the test stops at it.
TEST_F(Attributes, SystemBitIsNeverSet) {
  for (const char* path : {"/", "/dev/null", "/proc", "/tmp"}) {
    const auto attributes = GetFileAttributes(path);
    ASSERT_TRUE(attributes) << path;
    EXPECT_EQ(*attributes & kAttributeSystem, 0u) << path;
  }
}

// ---- Existence, root, length -------------------------------------------------

TEST(FileExists, IsTrueForFilesAndFoldersAndFalseOtherwise) {
  // Links are followed: a dangling link counts as missing, while a folder and a device such as
  // /dev/null count as existing.
  TempTree tree;
  tree.File("a.xml");
  tree.Link(tree.Path("gone"), "dangling");
  EXPECT_TRUE(FileExists(tree.Path("a.xml")));
  EXPECT_TRUE(FileExists(tree.Path()));
  EXPECT_TRUE(FileExists("/dev/null"));
  EXPECT_FALSE(FileExists(tree.Path("gone")));
  EXPECT_FALSE(FileExists(tree.Path("dangling")));
  EXPECT_FALSE(FileExists(tree.Path("a.xml/x")));
  EXPECT_FALSE(FileExists(""));
}

// The root is recognised however it is written, as a doubled slash or through "..", while an empty
// path is not the root.
TEST(IsRootFolder, KnowsTheRootHoweverItIsSpelt) {
  EXPECT_TRUE(IsRootFolder("/"));
  EXPECT_TRUE(IsRootFolder("//"));
  EXPECT_TRUE(IsRootFolder("/tmp/.."));
  EXPECT_FALSE(IsRootFolder("/tmp"));
  EXPECT_FALSE(IsRootFolder(""));
}

// The limit is in bytes: where PATH_MAX is 4096, a 4095-byte path still fits and a 4096-byte one
// is too long.
TEST(IsPathTooLong, StartsAtPathMaxBytes) {
  EXPECT_FALSE(IsPathTooLong(std::string(PATH_MAX - 1, 'a')));
  EXPECT_TRUE(IsPathTooLong(std::string(PATH_MAX, 'a')));
}

// ---- Listing -------------------------------------------------------------------

std::vector<std::string> Names(const DirectoryListing& listing) {
  // Keeps the entry names in listing order, so the order itself can be compared.
  std::vector<std::string> names;
  for (const auto& entry : listing.Entries) names.push_back(entry.Name);
  return names;
}

TEST(ListDirectory, SortsNamesAsWindowsReturnsThem) {
  TempTree tree;
  for (const char* name :
       {"b", "a", "A", "_x", "Z", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "10", "9", "a.b", "a b", "ab"}) {
    tree.File(name);
  }
  // "10" sorts before "9" because digits compare as codes, not as numbers. "A" (65) comes before
  // "a" (97) because their upper-cased forms are equal and the bytes decide.
  const DirectoryListing listing = ListDirectory(tree.Path());
  ASSERT_EQ(listing.Status, ListingStatus::Ok);
  // Upper-cased names in code order: digits, space and "." before letters, letters
  // before "_", accented letters after ASCII; equal names ordered by their bytes.
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"10", "9", "A", "a", "a b", "a.b", "ab", "b", "Z", "_x",
                                                      "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"}));
}

// The entry itself decides the type, so the link to a folder is reported as a link. Sorting puts
// d, f, l and p at positions 0 to 3. A trailing slash on the listed folder is accepted.
TEST(ListDirectory, ReportsEntryTypesWithoutFollowingLinks) {
  TempTree tree;
  tree.File("f");
  tree.Folder("d");
  tree.Link(tree.Path("d"), "l");
  tree.Fifo("p");
  const DirectoryListing listing = ListDirectory(tree.Path() + "/");
  ASSERT_EQ(listing.Status, ListingStatus::Ok);
  ASSERT_EQ(listing.Entries.size(), 4u);  // no "." or ".."
  EXPECT_EQ(listing.Entries[0].Type, EntryType::Directory);
  EXPECT_EQ(listing.Entries[1].Type, EntryType::RegularFile);
  EXPECT_EQ(listing.Entries[2].Type, EntryType::SymbolicLink);
  EXPECT_EQ(listing.Entries[3].Type, EntryType::Other);
}

// Names with invalid UTF-8 still sort: "a" comes first as a prefix of "a\xFF", and both come
// before "b".
TEST(ListDirectory, SortsNamesThatAreNotUtf8) {
  TempTree tree;
  tree.File("b");
  tree.File("a\xFF");
  tree.File("a");
  EXPECT_EQ(Names(ListDirectory(tree.Path())), (std::vector<std::string>{"a", "a\xFF", "b"}));
}

TEST(ListDirectory, NamesItsFailures) {
  TempTree tree;
  tree.File("file");
  // The link targets itself, so opening it can only loop.
  tree.Link("loop", "loop");

  const DirectoryListing missing = ListDirectory(tree.Path("missing"));
  EXPECT_EQ(missing.Status, ListingStatus::NotFound);
  EXPECT_EQ(missing.ErrorNumber, kErrorPathNotFound);
  EXPECT_EQ(missing.Description, "Path not found");

  // A path through a file is "not found" as well, for root too.
  EXPECT_EQ(ListDirectory(tree.Path("file")).ErrorNumber, kErrorPathNotFound);

  // An error with no named status keeps the system's own number and a non-empty text.
  const DirectoryListing loop = ListDirectory(tree.Path("loop"));
  EXPECT_EQ(loop.Status, ListingStatus::Failed);
  EXPECT_EQ(loop.ErrorNumber, ELOOP);
  EXPECT_FALSE(loop.Description.empty());
}

TEST(ListDirectory, ReportsPermissionDenied) {
  // Skipped as root, because root can read a folder even with mode 0.
  if (testing::RunningAsRoot()) GTEST_SKIP() << testing::kNeedsUnprivilegedUser;
  TempTree tree;
  ::chmod(tree.Folder("closed").c_str(), 0);
  const DirectoryListing listing = ListDirectory(tree.Path("closed"));
  EXPECT_EQ(listing.Status, ListingStatus::PermissionDenied);
  EXPECT_EQ(listing.ErrorNumber, kErrorPermissionDenied);
  EXPECT_EQ(listing.Description, "Permission denied");
}

// The order must be strict: no name precedes itself, and only one of "A" and "a" precedes the
// other. A prefix precedes its longer names, and the empty name precedes all. In the last case,
// raw bytes would order the letters the other way, so letters outside ASCII are compared
// upper-cased.
TEST(NameComesFirst, IsAStrictTotalOrder) {
  EXPECT_FALSE(NameComesFirst("a", "a"));
  EXPECT_TRUE(NameComesFirst("A", "a"));
  EXPECT_FALSE(NameComesFirst("a", "A"));
  EXPECT_TRUE(NameComesFirst("a", "ab"));
  EXPECT_TRUE(NameComesFirst("", "a"));
  EXPECT_TRUE(NameComesFirst("\xD0\xB0", "\xD0\x91"));  // Cyrillic а before Б
}

// ---- Wildcards -------------------------------------------------------------------

struct WildcardCase {
  const char* name;
  const char* pattern;
  bool matches;
};

// Lets gtest print a failing case as its name and pattern instead of raw struct bytes.
void PrintTo(const WildcardCase& c, std::ostream* out) {
  *out << '"' << c.name << "\" against \"" << c.pattern << '"';
}

class Wildcards : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, FollowWindowsRules) {
  EXPECT_EQ(MatchesWildcard(GetParam().name, GetParam().pattern), GetParam().matches)
      << '"' << GetParam().name << "\" against \"" << GetParam().pattern << '"';
}

// The rows pin down several rules. "*" may match nothing, so ".xml" matches "*.xml". "*.*" also
// matches names without a dot, and "a.*" matches "a" alone. "?" matches exactly one character.
// "*abd" must retry after a false start in "abcabd".
INSTANTIATE_TEST_SUITE_P(
    Table, Wildcards,
    ::testing::Values(WildcardCase{"a.xml", "*.xml", true}, WildcardCase{"A.XML", "*.xml", true},
                      WildcardCase{"report.Xml", "*.xML", true},
                      WildcardCase{"a.xmlx", "*.xml", false},  // no 8.3 alias to match through
                      WildcardCase{"a.xml.bak", "*.xml", false}, WildcardCase{"xml", "*.xml", false},
                      WildcardCase{".xml", "*.xml", true}, WildcardCase{"a.xml", "*..xml", false},
                      WildcardCase{"a..xml", "*..xml", true}, WildcardCase{"README", "*.*", true},
                      WildcardCase{".hidden", "*.*", true}, WildcardCase{"a.b.c", "*.*", true},
                      WildcardCase{"anything at all", "*", true}, WildcardCase{"a", "a.*", true},
                      WildcardCase{"a.txt", "a.*", true}, WildcardCase{"ab", "a.*", false},
                      WildcardCase{"ab", "a?", true}, WildcardCase{"a", "a?", false},
                      WildcardCase{"abc", "a?", false}, WildcardCase{"x.xml", "?.xml", true},
                      WildcardCase{"xy.xml", "?.xml", false}, WildcardCase{"abcabd", "*abd", true},
                      WildcardCase{"abcabc", "*abd", false}, WildcardCase{"data-2021.xml", "data-*.x?l", true},
                      WildcardCase{"\xC3\x89T\xC3\x89.xml", "\xC3\xA9t\xC3\xA9.*", true},  // ÉTÉ / été
                      WildcardCase{"\xD0\x9F\xD1\x80\xD0\xB8.XML", "\xD0\xBF\xD1\x80\xD0\xB8.xml",
                                   true},                           // При / при
                      WildcardCase{"\xC3\xA9.xml", "?.xml", true},  // "?" is one character, not one byte
                      WildcardCase{"e.xml", "\xC3\xA9.xml", false}));

}  // namespace
}  // namespace tessaline
