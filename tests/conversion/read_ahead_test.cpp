#include "conversion/read_ahead.h"

#include <gtest/gtest.h>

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

struct OpenFile {
  explicit OpenFile(const std::string& path) { EXPECT_TRUE(Input.Open(path)) << Input.Reason(); }
  InputFile Input;
};

class ReadAheadSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ReadAheadSizes, HandsOutTheWholeFileInOrderThenTheEnd) {
  TempTree tree;
  const std::string content = Content(GetParam());
  OpenFile file(tree.File("in.xml", content));
  ReadAhead ahead(file.Input, kPiece);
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
  OpenFile file(tree.File("in.xml", Content(50 * kPiece)));
  for (int taken = 0; taken < 3; ++taken) {
    ReadAhead ahead(file.Input, kPiece);
    std::string_view piece;
    for (int i = 0; i < taken; ++i) ASSERT_TRUE(ahead.Next(piece));
  }
}

#ifdef __linux__
// Reading a process's own memory from offset 0 fails: a regular file whose read does.
TEST(ReadAhead, ReportsAFailedRead) {
  OpenFile file("/proc/self/mem");
  ReadAhead ahead(file.Input, kPiece);
  std::string_view piece;
  EXPECT_FALSE(ahead.Next(piece));
  EXPECT_EQ(ahead.Reason(), "Input/output error");
  EXPECT_FALSE(ahead.Next(piece));
}
#endif

}  // namespace
}  // namespace tessaline
