// The result writer on real files in a temporary folder.
#include "conversion/result_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "conversion/old_result_queue.h"
#include "platform/posix_file_calls.h"
#include "platform/windows1252.h"
#include "support/folder_test.h"
#include "support/write_text_file.h"

namespace tessaline {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;
using testing::WriteResult;
using testing::WriteTextFile;

class ResultWriterTest : public testing::FolderTest {};

TEST_F(ResultWriterTest, EncodesWindows1252WithoutAnythingAdded) {
  const fs::path path = folder_ / "r.txt";
  const WriteResult result =
      WriteTextFile("a,b\r\nCaf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\r\n", path.string());
  ASSERT_TRUE(result.Ok) << result.Reason;
  EXPECT_EQ(ReadFile(path), "a,b\r\nCaf\xE9 \x80 \x93q\x94\r\n");
}

TEST_F(ResultWriterTest, Utf8PassesThrough) {
  const fs::path path = folder_ / "r.txt";
  ASSERT_TRUE(WriteTextFile("\xE4\xB8\xAD\r\n", path.string(), OutputEncoding::Utf8).Ok);
  EXPECT_EQ(ReadFile(path), "\xE4\xB8\xAD\r\n");
}

TEST_F(ResultWriterTest, EmptyTextGivesAnEmptyFile) {
  const fs::path path = folder_ / "r.txt";
  ASSERT_TRUE(WriteTextFile("", path.string()).Ok);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(ResultWriterTest, SecondWriteLeavesOnlyTheSecondText) {
  const fs::path path = folder_ / "r.txt";
  ASSERT_TRUE(WriteTextFile(std::string(5000, 'x'), path.string()).Ok);
  ASSERT_TRUE(WriteTextFile("short\r\n", path.string()).Ok);
  EXPECT_EQ(ReadFile(path), "short\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"r.txt"});
}

TEST_F(ResultWriterTest, UnencodableCharacterFailsAndKeepsTheOldResult) {
  const fs::path path = folder_ / "r.txt";
  std::ofstream(path) << "old";
  const WriteResult result = WriteTextFile("one\r\ntwo\r\nthree \xE4\xB8\xAD\r\n", path.string());
  EXPECT_FALSE(result.Ok);
  EXPECT_NE(result.Reason.find("U+4E2D"), std::string::npos) << result.Reason;
  EXPECT_NE(result.Reason.find("line 3"), std::string::npos) << result.Reason;
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"r.txt"});
}

TEST_F(ResultWriterTest, LineOfAnUnencodableCharacterCountsEarlierPieces) {
  // Some of it already in the file; with more, some of it still being written behind.
  for (const int lines : {300000, 1500000}) {
    const fs::path path = folder_ / "r.txt";
    ResultWriter writer(path.string(), OutputEncoding::Windows1252);
    ASSERT_TRUE(writer.Open());
    for (int i = 0; i < lines; ++i) writer.Write("line\r\n");
    writer.Write("bad \xF0\x9F\x98\x80\r\n");
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.Commit());
    EXPECT_NE(writer.Reason().find("line " + std::to_string(lines + 1)), std::string::npos) << writer.Reason();
    EXPECT_NE(writer.Reason().find("U+1F600"), std::string::npos) << writer.Reason();
    EXPECT_TRUE(Names().empty());
  }
}

// A big result is written behind, one buffer while the next is made: small pieces,
// pieces bigger than a buffer and both encodings still give exactly the text, in order.
TEST_F(ResultWriterTest, BigResultIsWrittenExactly) {
  for (const OutputEncoding encoding : {OutputEncoding::Utf8, OutputEncoding::Windows1252}) {
    const fs::path path = folder_ / "big.txt";
    std::ofstream(path) << "old";
    std::string expected;
    ResultWriter writer(path.string(), encoding);
    ASSERT_TRUE(writer.Open());
    for (int i = 0; expected.size() < (24u << 20); ++i) {
      std::string piece = "line " + std::to_string(i) + " Caf\xC3\xA9\r\n";
      if (i % 5000 == 0) piece.append(std::size_t{700} << 10, static_cast<char>('a' + i % 26));
      writer.Write(piece);
      expected += piece;
    }
    ASSERT_TRUE(writer.Commit()) << writer.Reason();
    const std::string content = ReadFile(path);
    if (encoding == OutputEncoding::Windows1252) {
      std::string encoded;
      ASSERT_TRUE(Utf8ToWindows1252(expected, encoded));
      expected = encoded;
    }
    ASSERT_EQ(content.size(), expected.size());
    EXPECT_TRUE(content == expected);
    EXPECT_EQ(Names(), std::vector<std::string>{"big.txt"});
  }
}

// The disk filling up while a big result is written behind: the failure comes back to
// the writer, the old result stays and nothing is left beside it.
TEST_F(ResultWriterTest, WriteFailureBehindFailsTheResult) {
  const fs::path path = folder_ / "big.txt";
  std::ofstream(path) << "old";
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit limit = saved;
  limit.rlim_cur = 9 << 20;
  // Over the limit, write() fails with EFBIG instead of the process being stopped.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  ResultWriter writer(path.string(), OutputEncoding::Utf8);
  const bool opened = writer.Open();
  for (int i = 0; opened && i < 2000000; ++i) writer.Write("a line of the result\r\n");
  const bool committed = opened && writer.Commit();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(committed);
  EXPECT_EQ(writer.Reason(), std::strerror(EFBIG));
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"big.txt"});
}

TEST_F(ResultWriterTest, FolderThatIsAFileFails) {
  // Fails for root too: a path component that is a regular file.
  const fs::path file = folder_ / "plain";
  std::ofstream(file) << "x";
  const WriteResult result = WriteTextFile("x", (file / "r.txt").string());
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Reason, "Not a directory");
  EXPECT_EQ(Names(), std::vector<std::string>{"plain"});
}

TEST_F(ResultWriterTest, MissingFolderFails) {
  const WriteResult result = WriteTextFile("x", (folder_ / "missing" / "r.txt").string());
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Reason, "No such file or directory");
}

// Both kinds of temporary file: the unnamed one (ext4 and tmpfs have them) and the
// named one used where a file system or the system has none.
class TemporaryKinds : public ResultWriterTest, public ::testing::WithParamInterface<TemporaryKind> {
 protected:
  std::unique_ptr<ResultWriter> Opened(const fs::path& path, std::optional<FileIdentity> input = {}) {
    auto writer = std::make_unique<ResultWriter>(path.string(), OutputEncoding::Utf8, input, GetParam());
    EXPECT_TRUE(writer->Open()) << writer->Reason();
    return writer;
  }
  void Write(const fs::path& path, std::string_view text, std::optional<FileIdentity> input = {}) {
    const auto writer = Opened(path, input);
    writer->Write(text);
    EXPECT_TRUE(writer->Commit()) << writer->Reason();
  }
};

TEST_P(TemporaryKinds, NewAndReplacedResultsAreWhole) {
  const fs::path path = folder_ / "r.txt";
  Write(path, std::string(5000, 'x'));
  EXPECT_TRUE(ReadFile(path) == std::string(5000, 'x'));
  Write(path, "short\n");
  EXPECT_EQ(ReadFile(path), "short\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"r.txt"});
}

// Two conversions racing for one new result: the later commit replaces the earlier
// one whole.
TEST_P(TemporaryKinds, ResultThatAppearedMeanwhileIsReplaced) {
  const fs::path path = folder_ / "r.txt";
  const auto first = Opened(path);
  const auto second = Opened(path);
  first->Write("first\n");
  second->Write("second\n");
  ASSERT_TRUE(first->Commit()) << first->Reason();
  EXPECT_EQ(ReadFile(path), "first\n");
  ASSERT_TRUE(second->Commit()) << second->Reason();
  EXPECT_EQ(ReadFile(path), "second\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"r.txt"});
}

TEST_P(TemporaryKinds, ResultThatIsItsOwnInputIsReplaced) {
  const fs::path path = folder_ / "r.txt";
  WriteFile(path, "old");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  Write(path, "new", FileIdentity{info.st_dev, info.st_ino});
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"r.txt"});
}

TEST_P(TemporaryKinds, AbandonedWriteLeavesNothing) {
  const fs::path old = folder_ / "r.txt";
  WriteFile(old, "old");
  {
    const auto replacing = Opened(old);
    const auto creating = Opened(folder_ / "new.txt");
    replacing->Write(std::string(3 << 20, 'y'));
    creating->Write(std::string(3 << 20, 'z'));
    const std::string temporary = fs::path(replacing->TemporaryPath()).filename().string();
    // A build without unnamed files names both kinds.
    if (GetParam() == TemporaryKind::Named || !posix::UnnamedFilesUsable()) {
      EXPECT_EQ(temporary.rfind(".r.txt.tessaline-", 0), 0u) << temporary;
      EXPECT_EQ(Names().size(), 3u);
    } else {
      EXPECT_EQ(temporary, "");
      EXPECT_EQ(Names(), std::vector<std::string>{"r.txt"});
    }
  }  // destroyed without Commit
  EXPECT_EQ(Names(), std::vector<std::string>{"r.txt"});
  EXPECT_EQ(ReadFile(old), "old");
}

TEST_P(TemporaryKinds, ResultThatIsAFolderFailsWithoutLeftovers) {
  fs::create_directories(folder_ / "r.txt");
  ResultWriter writer((folder_ / "r.txt").string(), OutputEncoding::Utf8, std::nullopt, GetParam());
  if (writer.Open()) {
    writer.Write("x");
    writer.Commit();
  }
  EXPECT_TRUE(writer.Failed());
  EXPECT_FALSE(writer.Reason().empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"r.txt"});
}

// Files of the folder that this process still holds open after they lost their name.
int HeldWithoutName(const fs::path& folder) {
  const std::string prefix = fs::canonical(folder).string() + "/";
  int held = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.rfind(prefix, 0) == 0 && target.ends_with(" (deleted)")) ++held;
  }
  return held;
}

// The replaced result loses its name with the commit, and its blocks are freed only
// when the queue lets go of it.
TEST_P(TemporaryKinds, ReplacedResultIsLetGoOfOnTheQueue) {
  const fs::path path = folder_ / "r.txt";
  WriteFile(path, std::string(100000, 'o'));
  OldResultQueue queue;
  std::promise<void> go;
  queue.Hand([held = go.get_future().share()] { held.wait(); });
  {
    const auto writer = Opened(path);
    writer->ReleaseOldResultOn(&queue);
    writer->Write("new");
    ASSERT_TRUE(writer->Commit()) << writer->Reason();
  }
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"r.txt"});
  EXPECT_EQ(HeldWithoutName(folder_), 1);
  go.set_value();
  queue.Drain();
  EXPECT_EQ(HeldWithoutName(folder_), 0);
}

// A symbolic link in the result's place is what gets replaced; what it points to
// stays as it was.
TEST_P(TemporaryKinds, LinkInTheResultsPlaceIsReplacedNotFollowed) {
  const fs::path target = folder_ / "target.txt";
  WriteFile(target, "target");
  fs::create_symlink(target, folder_ / "r.txt");
  Write(folder_ / "r.txt", "new");
  EXPECT_FALSE(fs::is_symlink(folder_ / "r.txt"));
  EXPECT_EQ(ReadFile(folder_ / "r.txt"), "new");
  EXPECT_EQ(ReadFile(target), "target");
  EXPECT_EQ(Names(), (std::vector<std::string>{"r.txt", "target.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TemporaryKinds,
                         ::testing::Values(TemporaryKind::UnnamedWherePossible, TemporaryKind::Named),
                         [](const ::testing::TestParamInfo<TemporaryKind>& info) {
                           return info.param == TemporaryKind::Named ? "Named" : "Unnamed";
                         });

TEST_F(ResultWriterTest, NewResultHasTheModeOfANewFile) {
  const mode_t mask = ::umask(022);
  const fs::path path = folder_ / "r.txt";
  const bool ok = WriteTextFile("x", path.string()).Ok;
  ::umask(mask);
  ASSERT_TRUE(ok);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(ResultWriterTest, VeryLongNameStillGetsATemporaryFile) {
  const fs::path path = folder_ / (std::string(251, 'n') + ".txt");
  const WriteResult result = WriteTextFile("x", path.string());
  ASSERT_TRUE(result.Ok) << result.Reason;
  EXPECT_EQ(ReadFile(path), "x");
}

}  // namespace
}  // namespace tessaline
