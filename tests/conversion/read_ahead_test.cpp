#include "conversion/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_tree.h"

namespace tessaline {
namespace {

using testing::TempTree;

constexpr std::size_t kPiece = 64;

// A file of the given size, every byte telling its position, so that a lost, doubled
// or reordered piece shows.
std::string Content(std::size_t size) {
  std::string content(size, '\0');
  for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + (i * 7 + i / kPiece) % 26);
  return content;
}

class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

class ReadAheadSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ReadAheadSizes, HandsOutTheWholeFileInOrderThenTheEnd) {
  TempTree tree;
  const std::string content = Content(GetParam());
  const OpenFile file(tree.File("in.xml", content));
  ReadAhead ahead(file.fd(), kPiece);
  std::string read;
  std::string_view piece;
  while (ahead.Next(piece) && !piece.empty()) {
    EXPECT_LE(piece.size(), kPiece);
    read.append(piece);
  }
  EXPECT_TRUE(ahead.Reason().empty());
  EXPECT_EQ(read, content);
  // Asking again after the end stays at the end.
  EXPECT_TRUE(ahead.Next(piece));
  EXPECT_TRUE(piece.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadAheadSizes,
                         ::testing::Values(0, 1, kPiece - 1, kPiece, kPiece + 1, 2 * kPiece, 5 * kPiece + 7));

TEST(ReadAhead, StopsCleanlyWhenDroppedBeforeTheEnd) {
  TempTree tree;
  const OpenFile file(tree.File("in.xml", Content(50 * kPiece)));
  for (int taken = 0; taken < 3; ++taken) {
    ReadAhead ahead(file.fd(), kPiece);
    std::string_view piece;
    for (int i = 0; i < taken; ++i) ASSERT_TRUE(ahead.Next(piece));
  }
}

TEST(ReadAhead, ReportsAFailedRead) {
  TempTree tree;
  const OpenFile folder(tree.Folder("folder"));
  ReadAhead ahead(folder.fd(), kPiece);
  std::string_view piece;
  EXPECT_FALSE(ahead.Next(piece));
  EXPECT_EQ(ahead.Reason(), "Is a directory");
  EXPECT_FALSE(ahead.Next(piece));
}

}  // namespace
}  // namespace tessaline
