// The file calls whose Linux form and portable form the build chooses between, on
// real files in a temporary folder.
#include "platform/posix_file_calls.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>

#include "support/file_contents.h"
#include "support/temp_tree.h"

namespace tessaline {
namespace {

using testing::ReadFile;
using testing::TempTree;

// The forms this build was configured to take: Linux's ("linux"), the portable ones
// ("portable", TESSALINE_PORTABLE_POSIX), or whatever another system has ("").
constexpr std::string_view kForms = TESSALINE_POSIX_FORMS;

// A Linux build takes every Linux call, so that it stays the fast and tidy one; the
// portable build takes none, so that its tests test the portable forms.
TEST(PosixFileCalls, BuildTakesTheFormsItWasConfiguredFor) {
  if (kForms.empty()) GTEST_SKIP() << "no expected forms on this system: each is taken where it is found";
  const bool linuxForms = kForms == "linux";
  EXPECT_EQ(posix::UnnamedFilesUsable(), linuxForms);
  EXPECT_EQ(posix::NamesExchangeable(), linuxForms);
  EXPECT_EQ(posix::WritebackStartable(), linuxForms);
  TempTree tree;
  struct stat info {};
  const int fd = posix::HoldExisting(tree.Fifo("pipe").c_str(), info);
  EXPECT_EQ(fd >= 0, linuxForms) << "O_PATH holds a FIFO without opening it";
  if (fd >= 0) ::close(fd);
}

struct HoldCase {
  std::string name;
  std::function<std::string(const TempTree&)> make;
  mode_t type;  // 0: nothing is there
  bool held;    // held by every form
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class HoldExisting : public ::testing::TestWithParam<HoldCase> {};

// What stands at a result's name is looked at without following a link and without
// waiting on a FIFO; regular files and folders are held.
TEST_P(HoldExisting, ShowsWhatStandsThereNotFollowed) {
  const HoldCase& c = GetParam();
  TempTree tree;
  tree.File("target.txt", "target");
  const std::string path = c.make(tree);
  struct stat info {};
  const int fd = posix::HoldExisting(path.c_str(), info);
  EXPECT_EQ(info.st_mode & S_IFMT, c.type);
  if (c.held) {
    EXPECT_GE(fd, 0);
  }
  if (c.type == 0) {
    EXPECT_EQ(fd, -1);
  }
  if (fd >= 0) {
    struct stat held {};
    ASSERT_EQ(::fstat(fd, &held), 0);
    EXPECT_EQ(held.st_ino, info.st_ino);
    ::close(fd);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HoldExisting,
    ::testing::Values(HoldCase{"Nothing", [](const TempTree& t) { return t.Path("missing.txt"); }, 0, false},
                      HoldCase{"File", [](const TempTree& t) { return t.File("r.txt", "old"); }, S_IFREG, true},
                      HoldCase{"Folder", [](const TempTree& t) { return t.Folder("r.txt"); }, S_IFDIR, true},
                      HoldCase{"Link", [](const TempTree& t) { return t.Link(t.Path("target.txt"), "r.txt"); },
                               S_IFLNK, false},
                      HoldCase{"Fifo", [](const TempTree& t) { return t.Fifo("r.txt"); }, S_IFIFO, false}),
    [](const auto& info) { return info.param.name; });

// Where a call is missing it says so (ENOSYS) and leaves both names as they were, so
// that the caller's rename can take over.
TEST(PosixFileCalls, RenamesDoWhatTheySayOrNothing) {
  TempTree tree;
  const std::string from = tree.File("from", "new");
  const std::string to = tree.File("to", "old");
  const int noReplace = posix::RenameNoReplace(from.c_str(), to.c_str());
  EXPECT_TRUE(noReplace == EEXIST || noReplace == ENOSYS) << noReplace;
  EXPECT_EQ(ReadFile(from), "new");
  EXPECT_EQ(ReadFile(to), "old");

  const int exchange = posix::ExchangeNames(from.c_str(), to.c_str());
  EXPECT_EQ(exchange == 0, posix::NamesExchangeable()) << exchange;
  EXPECT_EQ(ReadFile(from), exchange == 0 ? "old" : "new");
  EXPECT_EQ(ReadFile(to), exchange == 0 ? "new" : "old");

  const std::string fresh = tree.Path("fresh");
  const int moved = posix::RenameNoReplace(from.c_str(), fresh.c_str());
  EXPECT_TRUE(moved == 0 || moved == ENOSYS) << moved;
  EXPECT_EQ(ReadFile(moved == 0 ? fresh : from), exchange == 0 ? "old" : "new");
}

}  // namespace
}  // namespace tessaline
