// Flushing the file systems that received a run's results.
#include "platform/disk_flush.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/file_contents.h"
#include "support/temp_tree.h"

namespace tessaline {
namespace {

using testing::TempTree;

// Results in several folders, on this file system and on another one where there is
// one (/dev/shm is a tmpfs of its own on most systems), repeats among them.
TEST(FlushFileSystems, FlushesEveryFileSystemOfTheResults) {
  TempTree tree;
  std::vector<std::string> results{tree.File("a/one.txt", "1"), tree.File("a/two.txt", "2"),
                                   tree.File("b/three.txt", "3"), tree.Path("a/one.txt")};
  std::unique_ptr<TempTree> elsewhere;
  if (std::filesystem::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0) {
    ::setenv("TMPDIR", "/dev/shm", 1);
    elsewhere = std::make_unique<TempTree>();
    ::unsetenv("TMPDIR");
    results.push_back(elsewhere->File("four.txt", "4"));
  }
  EXPECT_TRUE(FlushFileSystems(results).empty());
  EXPECT_EQ(testing::ReadFile(tree.Path("b/three.txt")), "3");
  EXPECT_TRUE(FlushFileSystems({}).empty());
}

// A result removed after it was written leaves nothing to flush; the other results
// of its folder are still flushed.
TEST(FlushFileSystems, ResultRemovedSinceIsNoFailure) {
  TempTree tree;
  const std::vector<std::string> results{tree.File("out/gone.txt", "1"), tree.File("out/kept.txt", "2")};
  std::filesystem::remove(results[0]);
  EXPECT_TRUE(FlushFileSystems(results).empty());
}

// A folder of results that can't be reached any more is a failure, named once.
TEST(FlushFileSystems, Unprivileged_ReportsAFolderItCantReach) {
  if (testing::RunningAsRoot()) GTEST_SKIP() << testing::kNeedsUnprivilegedUser;
  TempTree tree;
  const std::vector<std::string> results{tree.File("closed/out/one.txt"), tree.File("closed/out/two.txt")};
  ::chmod(tree.Path("closed").c_str(), 0);
  const std::vector<FlushFailure> failures = FlushFileSystems(results);
  ::chmod(tree.Path("closed").c_str(), 0755);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Folder, tree.Path("closed/out"));
  EXPECT_EQ(failures[0].Reason, "Permission denied");
}

// A folder that takes results but can't be read is still flushed.
TEST(FlushFileSystems, Unprivileged_FlushesAFolderThatCantBeRead) {
  if (testing::RunningAsRoot()) GTEST_SKIP() << testing::kNeedsUnprivilegedUser;
  TempTree tree;
  const std::string result = tree.File("out/one.txt");
  ::chmod(result.c_str(), 0200);
  ::chmod(tree.Path("out").c_str(), 0300);
  const std::vector<FlushFailure> failures = FlushFileSystems({result});
  ::chmod(tree.Path("out").c_str(), 0755);
  EXPECT_TRUE(failures.empty()) << failures.front().Reason;
}

}  // namespace
}  // namespace tessaline
