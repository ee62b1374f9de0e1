/*
 * Checks how dropped paths become added file paths. IsDroppedFolder picks which paths get scanned.
 * DropPaths hands each result to the callback in drop order, passing files through as given and
 * expanding each folder in place with the folder-scan rules.
 */
#include "filelist/drop_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/temp_tree.h"

namespace tessaline {
namespace {

using testing::TempTree;
using Paths = std::vector<std::string>;

// Records what DropPaths reports, in the order it reports it, so a test can compare whole
// sequences.
Paths Drop(const Paths& dropped) {
  Paths added;
  DropPaths(dropped, [&](const std::string& path) { added.push_back(path); });
  return added;
}

TEST(IsDroppedFolder, NeedsAnExistingFolder) {
  TempTree tree;
  tree.File("a.xml");
  tree.Folder("dir");
  tree.Link(tree.Path("dir"), "dirlink");
  tree.Link(tree.Path("gone"), "dangling");
  EXPECT_TRUE(IsDroppedFolder(tree.Path("dir")));
  // A trailing separator still names the same folder.
  EXPECT_TRUE(IsDroppedFolder(tree.Path("dir/")));
  EXPECT_TRUE(IsDroppedFolder(tree.Path("dirlink")));
  EXPECT_FALSE(IsDroppedFolder(tree.Path("a.xml")));
  // A link counts only when its target is an existing folder, so the dangling link fails just as
  // the missing path does.
  EXPECT_FALSE(IsDroppedFolder(tree.Path("dangling")));
  EXPECT_FALSE(IsDroppedFolder(tree.Path("gone")));
  EXPECT_FALSE(IsDroppedFolder(""));
}

TEST(DropPaths, AddsFilesAsGivenAndFoldersWithTheScanRules) {
  TempTree tree;
  tree.File("F/a.xml");
  tree.File("F/notes.txt");
  tree.File("F/~a.xml");
  tree.File("F/.h.xml");
  tree.File("F/sub/b.xml");
  const std::string tilde = tree.File("~temp.xml");
  const std::string hidden = tree.File(".h.xml");
  const std::string text = tree.File("b.txt");
  const std::string untidy = tree.Path() + "//b.txt";
  const std::string missing = tree.Path("vanished.xml");
  const std::string f = tree.Path("F");
  // Dropped files pass through unchanged, even when a scan would leave them out or they no longer
  // exist. F expands in place to the files under it, without the tilde and dot names, with its own
  // files before its sub-folder's.
  EXPECT_EQ(Drop({tilde, f, hidden, untidy, missing, text}),
            (Paths{tilde, f + "/a.xml", f + "/notes.txt", f + "/sub/b.xml", hidden, untidy, missing, text}));
}

// Overlapping drops are not merged: A's scan already yields sub/s.xml, and dropping A/sub as well
// yields it a second time at its own place in the order.
TEST(DropPaths, ScansEachDroppedFolderWhole) {
  TempTree tree;
  tree.File("A/a.xml");
  tree.File("A/sub/s.xml");
  tree.File("B/b.xml");
  const std::string a = tree.Path("A");
  // A folder dropped with its own sub-folder lists the sub-folder's files twice.
  EXPECT_EQ(Drop({a, tree.Path("B"), a + "/sub"}),
            (Paths{a + "/a.xml", a + "/sub/s.xml", tree.Path("B/b.xml"), a + "/sub/s.xml"}));
}

TEST(DropPaths, AddsNothingForAFolderWithoutFilesThatSurvive) {
  TempTree tree;
  tree.File("F/~only.xml");
  tree.Folder("F/empty");
  tree.Folder("G");
  // Neither folder leaves a trace: a folder whose files are all left out, or that holds only empty
  // folders, adds no entry for itself.
  EXPECT_TRUE(Drop({tree.Path("F"), tree.Path("G")}).empty());
}

TEST(DropPaths, ScansAFolderReachedThroughALink) {
  TempTree tree;
  tree.File("real/a.xml");
  tree.Link(tree.Path("real"), "link");
  // The added path keeps the link's name rather than the path of the folder it points to.
  EXPECT_EQ(Drop({tree.Path("link")}), (Paths{tree.Path("link/a.xml")}));
}

}  // namespace
}  // namespace tessaline
