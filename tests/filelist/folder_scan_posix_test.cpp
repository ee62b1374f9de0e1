/*
 * Exercises the folder-scan helpers, from the per-name code-page test and single-folder listing up
 * to the breadth-first collector and the scan built on both. The collector grows the given folder
 * list in place. It calls the pump callback at fixed points and sends failures either to a
 * step-numbered report callback or to a dropped-folder callback. Several tests change the tree
 * from inside a pump to hit the gap between finding a folder and listing it. TempTree supplies
 * each test's files, links and fifos.
 */
#include "filelist/folder_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_tree.h"

namespace tessaline {
namespace {

using testing::TempTree;
using Paths = std::vector<std::string>;

// ---- HasOddCharacters -------------------------------------------------------

struct OddCase {
  const char* Name;
  // Expected result: true when HasOddCharacters should refuse the name.
  bool Odd;
};

// Lets gtest print each case as its quoted name rather than as raw struct bytes.
void PrintTo(const OddCase& c, std::ostream* out) { *out << '"' << c.Name << '"'; }

class OddCharacters : public ::testing::TestWithParam<OddCase> {};

TEST_P(OddCharacters, FollowTheWindows1252Rule) {
  // The table pins the rule down. Control characters, '?', characters the code page lacks, the
  // ones the case comments number 128 to 153, and bytes that aren't UTF-8 make a name odd. The
  // empty name and code-page characters from 160 up do not.
  EXPECT_EQ(HasOddCharacters(GetParam().Name), GetParam().Odd) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OddCharacters,
    ::testing::Values(OddCase{"", false}, OddCase{"plain name-1.2", false},
                      OddCase{"caf\xC3\xA9", false},      // é is 233
                      OddCase{"\xC3\xBF", false},         // ÿ is 255
                      OddCase{"\xC2\xA0nbsp", false},     // 160, just above the refused range
                      OddCase{"it\xE2\x80\x99s", true},   // curly apostrophe, 146
                      OddCase{"\xE2\x82\xAC", true},      // euro sign, 128
                      OddCase{"dash\xE2\x80\x93", true},  // en dash, 150
                      OddCase{"tm\xE2\x84\xA2", true},    // trade mark sign, 153
                      OddCase{"tab\there", true}, OddCase{"del\x7F", true}, OddCase{"q?", true},
                      OddCase{"\xE6\x97\xA5\xE6\x9C\xAC", true},  // not in the code page at all
                      OddCase{"\xC4\x9F", true},                  // ğ, not in the code page
                      OddCase{"bad\xFF", true}));                 // not UTF-8

// ---- IsExistingFile, ListFiles ---------------------------------------------------

TEST(IsExistingFile, IsTrueOnlyForRegularFiles) {
  TempTree tree;
  tree.File("a.xml");
  tree.Link(tree.Path("a.xml"), "link.xml");
  tree.Link(tree.Path("gone"), "dangling.xml");
  tree.Folder("dir.xml");
  tree.Fifo("pipe.xml");
  EXPECT_TRUE(IsExistingFile(tree.Path("a.xml")));
  EXPECT_TRUE(IsExistingFile(tree.Path("link.xml")));
  EXPECT_FALSE(IsExistingFile(tree.Path("dangling.xml")));
  EXPECT_FALSE(IsExistingFile(tree.Path("dir.xml")));
  EXPECT_FALSE(IsExistingFile(tree.Path("pipe.xml")));
  EXPECT_FALSE(IsExistingFile(tree.Path("missing.xml")));
  // A device node is not a regular file, so it is refused like the fifo and the folder.
  EXPECT_FALSE(IsExistingFile("/dev/null"));
  EXPECT_FALSE(IsExistingFile(""));
}

// Copies entries 1 to UpperBound, so the empty form, whose only slot is index 0, yields an empty
// vector.
Paths Names(const FileNameArray& array) {
  Paths names;
  for (int i = 1; i <= array.UpperBound(); ++i) names.push_back(array[i]);
  return names;
}

class ListFilesTest : public ::testing::Test {
 protected:
  // Names differing in case, a dot name, a tilde name and a name without extension, plus
  // non-regular entries ending in .xml (folder, links to a file and to a folder, dangling link,
  // fifo), to show which entries count as files.
  void SetUp() override {
    tree_.File("b.XML");
    tree_.File("a.xml");
    tree_.File(".h.xml");
    tree_.File("~t.xml");
    tree_.File("notes.txt");
    tree_.File("README");
    tree_.Folder("dir.xml");
    tree_.Link(tree_.Path("a.xml"), "link.xml");
    tree_.Link(tree_.Path("dir.xml"), "dirlink.xml");
    tree_.Link(tree_.Path("gone"), "dangling.xml");
    tree_.Fifo("pipe.xml");
  }
  TempTree tree_;
};

TEST_F(ListFilesTest, RetainsMatchingFilesInListingOrder) {
  // Only regular files and links to them match. Matching ignores case, dot and tilde names stay
  // in, and the order sorts names without regard to case.
  const Paths expected{".h.xml", "a.xml", "b.XML", "link.xml", "~t.xml"};
  EXPECT_EQ(Names(ListFiles(tree_.Path(), "*.xml")), expected);
  // A trailing separator on the folder changes nothing.
  EXPECT_EQ(Names(ListFiles(tree_.Path() + "/", "*.xml")), expected);
  EXPECT_EQ(Names(ListFiles(tree_.Path(), "*.*")),
            (Paths{".h.xml", "a.xml", "b.XML", "link.xml", "notes.txt", "README", "~t.xml"}));
}

TEST_F(ListFilesTest, NumbersNamesFromOne) {
  const FileNameArray names = ListFiles(tree_.Path(), "*.txt");
  // A non-empty result is numbered from 1, which Names relies on.
  EXPECT_EQ(names.LowerBound(), 1);
  EXPECT_EQ(names.UpperBound(), 1);
  EXPECT_EQ(names[1], "notes.txt");
}

TEST_F(ListFilesTest, GivesTheEmptyFormWhenNothingIsRetained) {
  // No match, a missing folder and an empty folder all give bounds 0 to 0 with an empty string at
  // index 0.
  for (const auto& [folder, pattern] :
       std::vector<std::pair<std::string, std::string>>{{tree_.Path(), "*..xml"},
                                                        {tree_.Path(), "*.doc"},
                                                        {tree_.Path("missing"), "*.*"},
                                                        {tree_.Path("dir.xml"), "*.*"}}) {
    const FileNameArray names = ListFiles(folder, pattern);
    EXPECT_EQ(names.LowerBound(), 0) << folder << " " << pattern;
    EXPECT_EQ(names.UpperBound(), 0) << folder << " " << pattern;
    EXPECT_EQ(names[0], "");
  }
}

TEST(ListFilesWithStatus, ReportsAFolderThatCantBeListed) {
  TempTree tree;
  // A link naming itself can't be resolved, so listing fails rather than finding nothing: Ok is
  // false, a description is given and Names is the empty form.
  tree.Link("loop", "loop");
  const FileListing listing = ListFilesWithStatus(tree.Path("loop"), "*.*");
  EXPECT_FALSE(listing.Ok);
  EXPECT_FALSE(listing.Description.empty());
  EXPECT_EQ(listing.Names.UpperBound(), 0);
  // A folder that no longer exists simply has no files.
  EXPECT_TRUE(ListFilesWithStatus(tree.Path("missing"), "*.*").Ok);
}

// ---- GetSubDirectories2016 ------------------------------------------------------

struct Collected {
  // The list the collector grows, starting from the given entries.
  Paths Folders;
  int Pumps = 0;
  // Each report's step number and description, in arrival order.
  std::vector<std::pair<int, std::string>> Reports;
};

// Runs the collector on the given entries; pumpAction, when given, runs at each pump
// with the pump's number (from 1).
Collected Collect(Paths start, const std::function<void(int)>& pumpAction = {}) {
  Collected result;
  result.Folders = std::move(start);
  // Recursion is on; the dropped-folder callback is left out.
  GetSubDirectories2016(
      result.Folders, true,
      [&] {
        ++result.Pumps;
        if (pumpAction) pumpAction(result.Pumps);
      },
      [&](int step, const std::string& description) { result.Reports.emplace_back(step, description); });
  return result;
}

TEST(GetSubDirectories2016, CollectsBreadthFirstOverThreeLevels) {
  TempTree tree;
  // Created out of order so that the order checked comes from the collector: the root, then each
  // level in name order, every entry ending in a separator.
  for (const char* folder : {"B/B1/B11", "A/A2", "A/A1/A11", "A/A1/A12", "c"}) tree.Folder(folder);
  const std::string r = tree.Path() + "/";
  const Collected collected = Collect({r});
  EXPECT_EQ(collected.Folders, (Paths{r, r + "A/", r + "B/", r + "c/", r + "A/A1/", r + "A/A2/", r + "B/B1/",
                                      r + "A/A1/A11/", r + "A/A1/A12/", r + "B/B1/B11/"}));
  EXPECT_TRUE(collected.Reports.empty());
}

TEST(GetSubDirectories2016, WithoutRecursionTakesOneLevel) {
  TempTree tree;
  tree.Folder("A/A1");
  tree.Folder("B");
  const std::string r = tree.Path() + "/";
  Paths folders{r};
  // With recursion off only direct sub-folders of the given entry are added, so A/A1 is missing.
  // No callbacks are passed.
  GetSubDirectories2016(folders, false);
  EXPECT_EQ(folders, (Paths{r, r + "A/", r + "B/"}));
}

TEST(GetSubDirectories2016, PumpsPerExaminedListedAndAppendedFolder) {
  TempTree tree;
  tree.Folder("A");
  tree.Folder("B");
  // Examine the root (1), list A and B (2), examine A and B (2), append A and B (2).
  EXPECT_EQ(Collect({tree.Path() + "/"}).Pumps, 7);
}

TEST(GetSubDirectories2016, SkipsOddlyNamedFoldersWithEverythingBelowThem) {
  TempTree tree;
  // Each odd folder is left out together with below. The one name that passes HasOddCharacters is
  // kept along with its sub-folder.
  for (const char* odd : {"it\xE2\x80\x99s", "ctl\x01", "\xE6\x97\xA5\xE6\x9C\xAC", "why?"}) {
    tree.Folder(std::string(odd) + "/below");
  }
  tree.Folder("caf\xC3\xA9/below");
  const std::string r = tree.Path() + "/";
  EXPECT_EQ(Collect({r}).Folders, (Paths{r, r + "caf\xC3\xA9/", r + "caf\xC3\xA9/below/"}));
}

TEST(GetSubDirectories2016, FollowsLinksButEntersEachFolderOnce) {
  TempTree tree;
  tree.Folder("A/deep");
  tree.Folder("outside/o1");
  tree.Folder("root/sub");
  tree.Link("..", "root/sub/up");        // a loop back to root
  tree.Link(".", "root/self");           // a loop onto itself
  tree.Link(tree.Path("A"), "root/a1");  // the same outside folder twice
  tree.Link(tree.Path("A"), "root/a2");
  const std::string r = tree.Path("root") + "/";
  const Collected collected = Collect({r});
  // a1 and a2 both reach A, so only a1 is kept and A's deep folder appears once, under a1. up and
  // self lead back to folders already entered and are not added.
  EXPECT_EQ(collected.Folders, (Paths{r, r + "a1/", r + "sub/", r + "a1/deep/"}));
}

TEST(GetSubDirectories2016, DropsAnEntryWhoseListingFindsItGone) {
  TempTree tree;
  tree.Folder("A/A1");
  tree.Folder("B/B1");
  tree.Folder("C");
  const std::string a = tree.Path("A") + "/";
  const std::string b = tree.Path("B") + "/";
  const std::string c = tree.Path("C") + "/";
  // The first pump comes right after A was found to exist: remove A then. C is
  // turned into a file once it was found a folder (pump 4, after B's and B1's),
  // which makes its listing fail with "path not found" as well.
  const Collected collected = Collect({a, b, c}, [&](int pump) {
    if (pump == 1) std::filesystem::remove_all(tree.Path("A"));
    if (pump == 4) {
      std::filesystem::remove_all(tree.Path("C"));
      tree.File("C");
    }
  });
  // Both vanished entries are taken out of the list without any report.
  EXPECT_EQ(collected.Folders, (Paths{b, b + "B1/"}));
  EXPECT_TRUE(collected.Reports.empty());
}

TEST(GetSubDirectories2016, ReportsOtherListingFailuresAndGoesOn) {
  TempTree tree;
  tree.Folder("A/A1");
  tree.Folder("B/B1");
  const std::string a = tree.Path("A") + "/";
  const std::string b = tree.Path("B") + "/";
  const Collected collected = Collect({a, b}, [&](int pump) {
    if (pump == 1) {
      std::filesystem::remove_all(tree.Path("A"));
      tree.Link("A", "A");  // a link to itself can't be listed
    }
  });
  // The failure is reported once, with the step for listing sub-folders, and A stays in the list.
  ASSERT_EQ(collected.Reports.size(), 1u);
  EXPECT_EQ(collected.Reports[0].first, kStepListSubFolders);
  EXPECT_FALSE(collected.Reports[0].second.empty());
  // Only errors 70 and 76 remove an entry.
  EXPECT_EQ(collected.Folders, (Paths{a, b, b + "B1/"}));
}

TEST(GetSubDirectories2016, KeepsGivenEntriesThatDontExist) {
  TempTree tree;
  tree.Folder("B");
  const std::string missing = tree.Path("missing") + "/";
  const std::string b = tree.Path("B") + "/";
  // A given entry that doesn't exist is kept as given. Only the listing failures shown above take
  // an entry out.
  EXPECT_EQ(Collect({missing, b}).Folders, (Paths{missing, b}));
}

TEST(GetSubDirectories2016, SkipsSubFoldersThatDenyListing) {
  // Permission bits don't stop root, so the locked folder would be listed anyway.
  if (testing::RunningAsRoot()) GTEST_SKIP() << testing::kNeedsUnprivilegedUser;
  TempTree tree;
  tree.Folder("A/A1");
  tree.Folder("B/B1");
  ::chmod(tree.Path("A").c_str(), 0);
  const std::string r = tree.Path() + "/";
  const Collected collected = Collect({r});
  // A, at mode 0, is left out together with A1 below it, and nothing is reported.
  EXPECT_EQ(collected.Folders, (Paths{r, r + "B/", r + "B/B1/"}));
  EXPECT_TRUE(collected.Reports.empty());
}

// A caller that must not lose a folder silently hears of each one the collector drops;
// the window's own failure reports stay silent for them.
TEST(GetSubDirectories2016, NamesEachDroppedFolderToThoseWhoAsk) {
  if (testing::RunningAsRoot()) GTEST_SKIP() << testing::kNeedsUnprivilegedUser;
  TempTree tree;
  tree.Folder("A/A1");
  tree.Folder("B/B1");
  tree.Folder("closed");
  ::chmod(tree.Path("A").c_str(), 0);
  ::chmod(tree.Path("B/B1").c_str(), 0);
  const std::string r = tree.Path() + "/";
  // closed is locked only after the list is built, so a given entry gets dropped as well as found
  // ones.
  FolderList folders{r, r + "closed/"};
  ::chmod(tree.Path("closed").c_str(), 0);
  std::vector<std::pair<std::string, std::string>> dropped;
  std::vector<std::string> reports;
  GetSubDirectories2016(
      folders, true, {}, [&](int, const std::string& d) { reports.push_back(d); },
      [&](const std::string& folder, const std::string& d) { dropped.emplace_back(folder, d); });
  // The dropped callback gets each folder with the system's error text: the given entry first,
  // then found folders in collection order. B stays even though B1 below it is dropped.
  EXPECT_EQ(folders, (Paths{r, r + "B/"}));
  const std::vector<std::pair<std::string, std::string>> expected{
      {r + "closed/", "Permission denied"}, {r + "A/", "Permission denied"}, {r + "B/B1/", "Permission denied"}};
  EXPECT_EQ(dropped, expected);
  EXPECT_TRUE(reports.empty());
}

// ---- ScanFolderTree ----------------------------------------------------------------

struct Scanned {
  tessaline::Paths Paths;
  // Collector reports and per-folder listing reports are kept apart so a test can tell which stage
  // failed.
  std::vector<std::pair<int, std::string>> CollectorReports;
  std::vector<std::pair<int, std::string>> ListingReports;
};

Scanned Scan(const std::string& folder, const std::string& pattern,
             const std::function<void(int)>& pumpAction = {}) {
  Scanned result;
  int pumps = 0;
  // pumpAction sees the pump count starting from 1.
  ScanFolderTree(
      folder, pattern, [&](const std::string& path) { result.Paths.push_back(path); },
      [&] {
        if (pumpAction) pumpAction(++pumps);
      },
      [&](int step, const std::string& description) { result.CollectorReports.emplace_back(step, description); },
      [&](int step, const std::string& description) { result.ListingReports.emplace_back(step, description); });
  return result;
}

TEST(ScanFolderTree, AddsFolderByFolderAndLeavesOutTildeNames) {
  TempTree tree;
  tree.File("a.xml");
  tree.File("~a.xml");
  tree.File("sub/b.xml");
  tree.File("sub/~b.xml");
  const std::string r = tree.Path();
  // Tilde names are left out at every level, and each path joins folder and name with one
  // separator.
  EXPECT_EQ(Scan(r, "*.xml").Paths, (Paths{r + "/a.xml", r + "/sub/b.xml"}));
}

TEST(ScanFolderTree, AddsLevelByLevel) {
  TempTree tree;
  for (const char* file : {"A/A1/a1.xml", "B/B1/b1.xml", "A/a.xml", "B/b.xml", "r.xml"}) {
    tree.File(file);
  }
  const std::string r = tree.Path();
  // Each level's files come before the next level's, folder by folder, in the order the collector
  // found the folders.
  EXPECT_EQ(Scan(r, "*.xml").Paths,
            (Paths{r + "/r.xml", r + "/A/a.xml", r + "/B/b.xml", r + "/A/A1/a1.xml", r + "/B/B1/b1.xml"}));
}

TEST(ScanFolderTree, LeavesOutWritableDotFilesOnly) {
  TempTree tree;
  tree.File(".h.xml");                         // hidden + archive: out
  ::chmod(tree.File(".r.xml").c_str(), 0444);  // hidden + archive + read-only: in
  tree.Link(tree.Path(".h.xml"), ".l.xml");    // hidden + archive + link: in
  tree.File(".hidden/x.xml");                  // a hidden folder is searched
  const std::string r = tree.Path();
  // The root's own files come before the hidden folder's, in name order.
  EXPECT_EQ(Scan(r, "*.xml").Paths, (Paths{r + "/.l.xml", r + "/.r.xml", r + "/.hidden/x.xml"}));
}

TEST(ScanFolderTree, TakesTheAnswerIntoThePatternAsTyped) {
  TempTree tree;
  tree.File("a.xml");
  tree.File("b.txt");
  tree.File("README");
  tree.File("~c.xml");
  const std::string r = tree.Path();
  // The answer "*" gives "*.*": every file, whatever its extension.
  EXPECT_EQ(Scan(r, "*.*").Paths, (Paths{r + "/a.xml", r + "/b.txt", r + "/README"}));
  // The answer ".xml" gives "*..xml", which a.xml doesn't match.
  EXPECT_TRUE(Scan(r, "*..xml").Paths.empty());
  // *.XML matches a.xml, since case is ignored.
  EXPECT_EQ(Scan(r, "*.XML").Paths, (Paths{r + "/a.xml"}));
}

TEST(ScanFolderTree, SkipsOddFoldersButNotOddFileNames) {
  TempTree tree;
  tree.File("it\xE2\x80\x99s/x.xml");
  tree.File("it\xE2\x80\x99s/deeper/y.xml");
  tree.File("ok/it\xE2\x80\x99s.xml");
  const std::string r = tree.Path();
  // Files inside an odd folder, at any depth, are never reached, but an oddly named file in an
  // ordinary folder is added.
  EXPECT_EQ(Scan(r, "*.xml").Paths, (Paths{r + "/ok/it\xE2\x80\x99s.xml"}));
}

TEST(ScanFolderTree, EndsInALinkLoopAndListsEachFileOnce) {
  TempTree tree;
  tree.File("root/a.xml");
  tree.File("root/sub/b.xml");
  tree.Link("..", "root/sub/up");
  const std::string r = tree.Path("root");
  // The up link back to root is not entered again, so each file is added once.
  EXPECT_EQ(Scan(r, "*.xml").Paths, (Paths{r + "/a.xml", r + "/sub/b.xml"}));
}

TEST(ScanFolderTree, TidiesPathsOfAFolderGivenWithSeparators) {
  TempTree tree;
  tree.File("a.xml");
  tree.File("sub/b.xml");
  const std::string r = tree.Path();
  // The doubled separator doesn't appear in the added paths.
  EXPECT_EQ(Scan(r + "//", "*.xml").Paths, (Paths{r + "/a.xml", r + "/sub/b.xml"}));
}

TEST(ScanFolderTree, SkipsEverythingAtOrPastTheLengthLimit) {
  TempTree tree;
  // Folders of 200-character names, nested past PATH_MAX, each with one file; built
  // relative to the folder above, since the full paths can't be used.
  const std::string name(200, 'd');
  // Each level is made and opened relative to the one above. Each descriptor is closed as soon as
  // the next is open.
  int fd = ::open(tree.Path().c_str(), O_RDONLY | O_DIRECTORY);
  std::string path = tree.Path();
  for (int depth = 0; depth < 25; ++depth) {
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    const int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = inner;
    path += "/" + name;
    ::close(::openat(fd, "f.xml", O_CREAT | O_WRONLY, 0644));
  }
  ::close(fd);
  const Paths scanned = Scan(tree.Path(), "*.xml").Paths;
  ASSERT_FALSE(scanned.empty());
  // No added path reaches PATH_MAX characters.
  for (const std::string& file : scanned) EXPECT_LT(file.size(), std::size_t{PATH_MAX});
  // Every file short enough is there.
  const std::size_t reachable = (PATH_MAX - 1 - tree.Path().size() - 6) / (name.size() + 1);
  EXPECT_EQ(scanned.size(), reachable);
}

TEST(ScanFolderTree, ListsEveryFileAgainWhenScannedAgain) {
  TempTree tree;
  tree.File("a.xml");
  Paths all;
  for (int i = 0; i < 2; ++i) {
    // The default callbacks are used; only the add callback is given.
    ScanFolderTree(tree.Path(), "*.xml", [&](const std::string& path) { all.push_back(path); });
  }
  // The second scan adds the file again, so nothing from an earlier call is kept back.
  EXPECT_EQ(all, (Paths{tree.Path("a.xml"), tree.Path("a.xml")}));
}

TEST(ScanFolderTree, AddsNothingWhenNothingSurvives) {
  TempTree tree;
  tree.File("~a.xml");
  tree.File(".h.xml");
  tree.Folder("empty/emptier");
  EXPECT_TRUE(Scan(tree.Path(), "*.xml").Paths.empty());
  // Tilde and writable dot files, empty folders and a missing root all add nothing.
  EXPECT_TRUE(Scan(tree.Path("missing"), "*.xml").Paths.empty());
}

TEST(ScanFolderTree, ReportsAFolderWhoseFilesCantBeListed) {
  TempTree tree;
  tree.Link("loop", "loop");
  const Scanned scanned = Scan(tree.Path("loop"), "*.*");
  EXPECT_TRUE(scanned.Paths.empty());
  // The collector passes it over as a folder that doesn't exist; listing its files fails.
  EXPECT_TRUE(scanned.CollectorReports.empty());
  ASSERT_EQ(scanned.ListingReports.size(), 1u);
  // The failure is reported with the step for listing a folder's files.
  EXPECT_EQ(scanned.ListingReports[0].first, kStepListFolderFiles);
  EXPECT_FALSE(scanned.ListingReports[0].second.empty());
}

TEST(ScanFolderTree, ListsFilesAsTheCollectorFoundThem) {
  TempTree tree;
  tree.File("r.xml");
  tree.File("A/a.xml");
  tree.File("B/b.xml");
  // Pump 5 comes just before B is listed; the last pump (7) appends B. B's files
  // are those it held when it was listed.
  const Scanned scanned = Scan(tree.Path(), "*.xml", [&](int pump) {
    if (pump == 5) tree.File("B/early.xml");
    if (pump == 7) tree.File("B/late.xml");
  });
  const std::string r = tree.Path();
  // early.xml, made before B's listing, is added. late.xml, made afterwards, is not, even though B
  // joins the list only at pump 7.
  EXPECT_EQ(scanned.Paths, (Paths{r + "/r.xml", r + "/A/a.xml", r + "/B/b.xml", r + "/B/early.xml"}));
}

}  // namespace
}  // namespace tessaline
