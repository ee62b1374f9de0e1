// The result writer on Windows, on real files: a temporary file in the result's
// folder moved over the old result, nothing partial and nothing left behind on any
// failure, and a result that is its own input replaced.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/convert_file.h"
#include "conversion/result_writer.h"
#include "platform/windows_text.h"
#include "support/file_contents.h"
#include "support/temp_tree.h"
#include "support/write_text_file.h"

namespace tessaline {
namespace {

using testing::FolderNames;
using testing::ReadFile;
using testing::TempTree;
using testing::WriteResult;
using testing::WriteTextFile;
using Names = std::vector<std::string>;

// Both flags set and a comma as separator; every conversion in this file uses it, which is why a
// leaf such as <v>one</v> under <r> comes out as the line "r,v,one" followed by CR LF.
const FlattenOptions kBoth{true, true, ","};

TEST(WindowsResultWriter, WritesExactlyTheBytesAndReplacesAWholeResult) {
  TempTree tree;
  const std::string path = tree.Path("r.txt");
  ASSERT_TRUE(WriteTextFile("a,b\r\nc\r\n", path).Ok);
  EXPECT_EQ(ReadFile(path), "a,b\r\nc\r\n");  // no CR added before LF
  // A result of 100002 bytes followed by one of 5: the last file must hold exactly "short", not
  // "short" over the tail of the longer text, so the replacement has to be whole rather than an
  // overwrite in place.
  ASSERT_TRUE(WriteTextFile(std::string(100000, 'x') + "\r\n", path).Ok);
  ASSERT_TRUE(WriteTextFile("short", path).Ok);
  EXPECT_EQ(ReadFile(path), "short");
  // One name left means no temporary file survived either replacement.
  EXPECT_EQ(FolderNames(tree.Path()), Names{"r.txt"});
}

// A big result is written behind, one buffer while the next is made.
TEST(WindowsResultWriter, ABigResultIsWrittenExactly) {
  TempTree tree;
  const std::string path = tree.Path("big.txt");
  ASSERT_TRUE(WriteTextFile("old", path).Ok);
  ResultWriter writer(path, OutputEncoding::Utf8);
  ASSERT_TRUE(writer.Open());
  std::string expected;
  // 12u << 20 is 12 MiB; numbered lines are added until the expected text reaches it, so the
  // writer has to hand off many buffers while it goes on filling the next one.
  for (int i = 0; expected.size() < (12u << 20); ++i) {
    const std::string piece = "line " + std::to_string(i) + "\r\n";
    writer.Write(piece);
    expected += piece;
  }
  ASSERT_TRUE(writer.Commit()) << writer.Reason();
  // EXPECT_TRUE on == rather than EXPECT_EQ, so a mismatch doesn't print two 12 MiB strings.
  EXPECT_TRUE(ReadFile(path) == expected);
  EXPECT_EQ(FolderNames(tree.Path()), Names{"big.txt"});
}

// One way a write must fail: Prepare builds the situation, and Text defaults to a plain ASCII line
// so that only the prepared path makes the write fail, unless a case gives its own text.
struct FailingCase {
  const char* Name;
  // Prepares the result (and what holds it); returns its path.
  std::string (*Prepare)(const TempTree& tree);
  // Checked as a prefix, because the rest of the reason can vary.
  const char* Reason;  // the start of the failure's reason
  const char* Text = "new,content\r\n";
};

// Lets gtest print a case by its name instead of the raw bytes of the struct and its function
// pointer.
void PrintTo(const FailingCase& c, std::ostream* out) { *out << c.Name; }

class WindowsFailingResult : public ::testing::TestWithParam<FailingCase> {};

// Whatever fails, an existing result keeps its content and no temporary file stays.
TEST_P(WindowsFailingResult, LeavesTheOldResultAndNoTemporaryFile) {
  TempTree tree;
  const std::string path = GetParam().Prepare(tree);
  // The folder is the text before the last backslash, so the paths that TempTree hands out must
  // use that separator.
  const std::string folder = path.substr(0, path.rfind('\\'));
  // Taken before the write, so each check compares with whatever state Prepare left rather than
  // with a fixed list.
  const Names before = FolderNames(folder);
  const std::string old = ReadFile(path);
  // Windows-1252 is requested so that the code-page case can fail in encoding; the default text is
  // ASCII, so in the other cases only the file operations can fail.
  const WriteResult result = WriteTextFile(GetParam().Text, path, OutputEncoding::Windows1252);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Reason.rfind(GetParam().Reason, 0), 0u) << result.Reason;
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(FolderNames(folder), before);
  EXPECT_TRUE(testing::TemporaryFiles(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsFailingResult,
    ::testing::Values(FailingCase{"ReadOnlyResult",
                                  [](const TempTree& tree) {
                                    // The read-only attribute makes the system refuse to replace
                                    // the result, which should surface as "Permission denied".
                                    const std::string path = tree.File("out/r.txt", "old");
                                    ::SetFileAttributesW(Widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
                                    return path;
                                  },
                                  "Permission denied"},
                      FailingCase{"MissingFolder",
                                  [](const TempTree& tree) { return tree.Path("nowhere/r.txt"); },
                                  "No such file or directory"},
                      FailingCase{"ResultIsAFolder",
                                  [](const TempTree& tree) {
                                    // A file inside makes r.txt a folder that isn't empty, so
                                    // nothing can take its place and "inside" must stay.
                                    tree.File("out/r.txt/inside", "kept");
                                    return tree.Path("out/r.txt");
                                  },
                                  ""},
                      FailingCase{"CharacterOutsideTheCodePage",
                                  [](const TempTree& tree) { return tree.File("out/r.txt", "old"); },
                                  "line 2 of the result holds the character U+03A9", "a\r\n\xCE\xA9\r\n"}),
    [](const ::testing::TestParamInfo<FailingCase>& info) { return std::string(info.param.Name); });

TEST(WindowsResultWriter, AResultOpenWithoutDeleteSharingIsLeftAsItIs) {
  TempTree tree;
  const std::string path = tree.File("r.txt", "old");
  // FILE_SHARE_READ without FILE_SHARE_DELETE: while this handle is open, the result can't be
  // deleted or moved over, so the commit must fail.
  const HANDLE held = ::CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The handle is closed right after the write and before any check, so a failing expectation
  // can't leave it open.
  const WriteResult result = WriteTextFile("new", path);
  ::CloseHandle(held);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FolderNames(tree.Path()), Names{"r.txt"});
}

TEST(WindowsResultWriter, AnAbandonedResultLeavesNothing) {
  TempTree tree;
  const std::string path = tree.File("r.txt", "old");
  {
    // The writer is destroyed at the closing brace without Commit, which must remove its temporary
    // file.
    ResultWriter writer(path, OutputEncoding::Windows1252);
    ASSERT_TRUE(writer.Open());
    writer.Write("half a result");
    // While it is being written, the temporary file is a visible file in the result's folder, and
    // there is exactly one.
    EXPECT_EQ(testing::TemporaryFiles(tree.Path()).size(), 1u);
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FolderNames(tree.Path()), Names{"r.txt"});
}

// x.txt converted beside itself: the input is read while its result replaces it.
TEST(WindowsConvertFile, AResultThatIsItsOwnInputIsReplaced) {
  TempTree tree;
  const std::string path = tree.File("x.txt", "<r><v>one</v></r>");
  // The same path for input and output: the input is still being read while the finished result
  // takes its place, and one name is left afterwards.
  const ConvertResult result = ConvertFile({.InputPath = path, .OutputPath = path, .Flatten = kBoth});
  ASSERT_TRUE(result.Ok()) << result.Reason;
  EXPECT_EQ(ReadFile(path), "r,v,one\r\n");
  EXPECT_EQ(FolderNames(tree.Path()), Names{"x.txt"});
}

TEST(WindowsConvertFile, UnicodeNamesInAndOut) {
  TempTree tree;
  // Folder and file names are UTF-8 here and must pass through the wide-character file calls
  // unchanged in both directions.
  const std::string input = tree.File("na\xC3\xAFve/\xCE\xA9mega.xml", "<r><v>caf\xC3\xA9</v></r>");
  const std::string output = tree.Path("na\xC3\xAFve/\xCE\xA9mega.txt");
  const ConvertResult result = ConvertFile({.InputPath = input, .OutputPath = output, .Flatten = kBoth});
  ASSERT_TRUE(result.Ok()) << result.Reason;
  // No encoding is given, so the output takes the default and the two-byte value comes out as a
  // single code-page byte.
  EXPECT_EQ(ReadFile(output), "r,v,caf\xE9\r\n");
  EXPECT_EQ(FolderNames(tree.Path("na\xC3\xAFve")), (Names{"\xCE\xA9mega.txt", "\xCE\xA9mega.xml"}));
}

TEST(WindowsConvertFile, AnInputIsReadWhileAnotherProgramWritesAndDeletesIt) {
  TempTree tree;
  // The file is opened below for writing with every kind of sharing, standing in for another
  // program.
  const std::string input = tree.File("in.xml", "<r><v>1</v></r>");
  // Another program holding the input open for writing doesn't stop the read.
  const HANDLE writer = ::CreateFileW(Widen(input).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  std::string text;
  // Converts to a string instead of a file, so only the reading side meets the other handle; the
  // read has to allow writers, or opening the input would be refused.
  const ConvertResult result =
      ConvertFileToText({.InputPath = input, .Flatten = kBoth, .Encoding = OutputEncoding::Windows1252}, text);
  ::CloseHandle(writer);
  ASSERT_TRUE(result.Ok()) << result.Reason;
  EXPECT_EQ(text, "r,v,1\r\n");
}

TEST(WindowsConvertFile, DeclaredCodePageEncodingsDecode) {
  TempTree tree;
  // Each row holds a document that declares a code page and the UTF-8 line it must give.
  const std::string cases[][2] = {
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80 \x93q\x94</r>",
       "r,\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\r\n"},
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><r>\xCF\xF0\xE8</r>", "r,\xD0\x9F\xD1\x80\xD0\xB8\r\n"},
      {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x93\xFA\x96\x7B</r>", "r,\xE6\x97\xA5\xE6\x9C\xAC\r\n"},
      {"<?xml version=\"1.0\" encoding=\"KOI8-R\"?><r>\xF0\xD2\xC9</r>", "r,\xD0\x9F\xD1\x80\xD0\xB8\r\n"},
  };
  for (const auto& [document, expected] : cases) {
    std::string text;
    const std::string input = tree.File("in.xml", document);
    const ConvertResult result =
        ConvertFileToText({.InputPath = input, .Flatten = kBoth, .Encoding = OutputEncoding::Utf8}, text);
    ASSERT_TRUE(result.Ok()) << document << ": " << result.Reason;
    EXPECT_EQ(text, expected) << document;
    // Fed one byte at a time, a double-byte character split between pieces decodes too.
    std::string bytewise;
    // The last argument 1 feeds the document one byte at a time, so every multibyte sequence
    // arrives split.
    ASSERT_TRUE(ConvertBuffer(document, kBoth, bytewise, 1).Ok()) << document;
    EXPECT_EQ(bytewise, expected) << document;
  }
}

}  // namespace
}  // namespace tessaline
