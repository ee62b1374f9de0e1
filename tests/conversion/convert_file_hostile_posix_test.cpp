// Hostile and broken inputs and failing outputs: every file ends in a correct result
// or a clear refusal, in bounded time and memory, and nothing is lost: no partial
// result, no temporary file left, an existing result kept byte for byte.
#include "conversion/convert_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "conversion/result_naming.h"
#include "support/child_process.h"
#include "support/hostile_inputs.h"
#include "support/temp_tree.h"

namespace tessaline {
namespace {

namespace fs = std::filesystem;
using testing::ChildLimits;
using testing::ChildOutcome;
using testing::Expect;
using testing::HostileCase;
using testing::HostileFolder;
using testing::ReadFile;
using testing::TempTree;

const FlattenOptions kBoth{true, true, ","};
constexpr std::chrono::seconds kDeadline{120};  // a hang guard, far above any real run
constexpr long kMemoryBoundKb = 128 * 1024;     // a 50 MB text node must not be held whole

// ConvertFile's answer, passed back from the child as status, line, column, reason.
std::string Encode(const ConvertResult& result) {
  return std::to_string(static_cast<int>(result.Status)) + "\n" + std::to_string(result.Line) + "\n" +
         std::to_string(result.Column) + "\n" + result.Reason;
}

ConvertResult Decode(const std::string& text) {
  ConvertResult result;
  std::istringstream in(text);
  int status = -1;
  in >> status >> result.Line >> result.Column;
  in.get();
  std::getline(in, result.Reason, '\0');
  result.Status = static_cast<ConvertStatus>(status);
  return result;
}

ChildOutcome ConvertInChild(const std::string& input, const std::string& output, const ChildLimits& limits = {},
                            const std::function<void(pid_t)>& whileRunning = {}) {
  return testing::RunInChild(
      [&] { return Encode(ConvertFile({.InputPath = input, .OutputPath = output, .Flatten = kBoth})); },
      kDeadline, limits, whileRunning);
}

void ExpectFinished(const ChildOutcome& outcome) {
  EXPECT_FALSE(outcome.TimedOut) << "the conversion did not end";
  EXPECT_EQ(outcome.Signal, 0) << "the conversion died: " << outcome.Err;
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
}

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, EndsInTheExpectedOutcomeAndLosesNothing) {
  const HostileCase& c = GetParam();
  TempTree tree;
  HostileFolder folder(tree);
  const std::string input = c.Make(folder);
  const std::string output = ResultPath(input, SaveMode::SaveToFolder, folder.Out());
  const std::string old = "old result\r\nkept byte for byte\r\n";
  if (c.Expect == Expect::Refused) std::ofstream(output, std::ios::binary) << old;

  const ChildOutcome outcome = ConvertInChild(input, output);
  ExpectFinished(outcome);
  EXPECT_EQ(outcome.Err, "") << "the library printed on its own";
  const ConvertResult result = Decode(outcome.Out);
  if (c.Expect == Expect::Converted) {
    ASSERT_EQ(result.Status, ConvertStatus::Converted) << result.Reason;
    EXPECT_EQ(c.Check(output), "");
  } else {
    EXPECT_EQ(result.Status, ConvertStatus::ParseFailed);
    EXPECT_FALSE(result.Reason.empty());
    EXPECT_EQ(result.Reason.substr(0, c.Reason.size()), c.Reason) << result.Reason;
    EXPECT_EQ(ReadFile(output), old);
  }
  for (const char* marker : {testing::kSecretMarker, testing::kDtdMarker}) {
    EXPECT_EQ(result.Reason.find(marker), std::string::npos) << result.Reason;
    EXPECT_EQ(outcome.Err.find(marker), std::string::npos);
    EXPECT_EQ(ReadFile(output).find(marker), std::string::npos);
  }
  EXPECT_EQ(testing::FolderNames(folder.Out()), std::vector<std::string>{fs::path(output).filename().string()});
  if (!testing::kSanitizedBuild) {
    EXPECT_LT(outcome.MaxRssKb, kMemoryBoundKb) << "peak memory of the conversion";
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileInput, ::testing::ValuesIn(testing::HostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.Name; });

// Inputs the fuzzer stopped at, in its format: a flags byte, a piece-size byte, a
// separator length byte, the separator, then the document. Whatever pieces the
// document arrives in, a failure leaves no text and says why, and a success gives the
// same text as a file converted whole.
struct FuzzFinding {
  const char* File;
  bool SamePerPiece;  // outcome and text agree for every piece size
};

void PrintTo(const FuzzFinding& finding, std::ostream* out) { *out << finding.File; }

class FuzzFindings : public ::testing::TestWithParam<FuzzFinding> {};

TEST_P(FuzzFindings, FailCleanlyInAnyPieces) {
  const std::string bytes = ReadFile(std::string(TESSALINE_FIXTURES) + "/hostile/fuzz/" + GetParam().File);
  ASSERT_GE(bytes.size(), 3u);
  FlattenOptions options;
  options.KeepTags = (bytes[0] & 1) != 0;
  options.KeepData = (bytes[0] & 2) != 0;
  const std::size_t separatorLength = static_cast<unsigned char>(bytes[2]) % 4;
  options.Separator = bytes.substr(3, separatorLength);
  const std::string document = bytes.substr(3 + separatorLength);

  TempTree tree;
  const std::string input = tree.File("finding.xml", document);
  const std::string output = tree.File("finding.txt", "old");
  const ConvertResult fromFile = ConvertFile(
      {.InputPath = input, .OutputPath = output, .Flatten = options, .Encoding = OutputEncoding::Utf8});
  const std::string written = ReadFile(output);
  if (!fromFile.Ok()) {
    EXPECT_EQ(written, "old");
  }
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}, document.size()}) {
    std::string text;
    const ConvertResult result = ConvertBuffer(document, options, text, piece);
    if (!result.Ok()) {
      EXPECT_TRUE(text.empty()) << piece;
      EXPECT_FALSE(result.Reason.empty()) << piece;
    }
    if (GetParam().SamePerPiece) {
      EXPECT_EQ(result.Status, fromFile.Status) << piece << ": " << result.Reason;
      if (result.Ok() && fromFile.Ok()) {
        EXPECT_EQ(text, written) << piece;
      }
    }
  }
  EXPECT_EQ(testing::FolderNames(tree.Path()), (std::vector<std::string>{"finding.txt", "finding.xml"}));
}

INSTANTIATE_TEST_SUITE_P(Fuzzer, FuzzFindings,
                         ::testing::Values(FuzzFinding{"end_position_by_piece_size.bin", true},
                                           FuzzFinding{"broken_declaration_by_piece_size.bin", true},
                                           // Encodings that libxml2 hands to ICU behave by where pieces end:
                                           // an undefined byte ("windows1253") is refused or skipped.
                                           FuzzFinding{"undefined_bytes_in_icu_encoding.bin", false},
                                           // Through ICU ("windows1252") a whole document can lose its end.
                                           FuzzFinding{"icu_encoding_end_lost_when_whole.bin", false}),
                         [](const ::testing::TestParamInfo<FuzzFinding>& info) {
                           std::string name = info.param.File;
                           name = name.substr(0, name.find('.'));
                           std::string camel;
                           bool upper = true;
                           for (const char c : name) {
                             if (c == '_') {
                               upper = true;
                               continue;
                             }
                             camel += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                             upper = false;
                           }
                           return camel;
                         });

// The result side failing: the folder, the name or the disk.
class FailingOutput : public ::testing::Test {
 protected:
  FailingOutput() : folder_(tree_) { input_ = tree_.File("in/data.xml", Document()); }
  static std::string Document() {
    std::string xml = "<r>\n";
    for (int i = 0; i < 20000; ++i)
      xml += "  <row n=\"" + std::to_string(i) + "\">value " + std::to_string(i) + "</row>\n";
    return xml + "</r>\n";
  }

  TempTree tree_;
  HostileFolder folder_;
  std::string input_;
};

TEST_F(FailingOutput, ResultFolderThatIsAFile) {
  const std::string plain = tree_.File("plain", "not a folder");
  const ConvertResult result =
      ConvertFile({.InputPath = input_, .OutputPath = plain + "/data.txt", .Flatten = kBoth});
  EXPECT_EQ(result.Status, ConvertStatus::WriteFailed);
  EXPECT_EQ(result.Reason, "Not a directory");
  EXPECT_EQ(ReadFile(plain), "not a folder");
}

TEST_F(FailingOutput, MissingResultFolder) {
  const ConvertResult result =
      ConvertFile({.InputPath = input_, .OutputPath = tree_.Path("nowhere/data.txt"), .Flatten = kBoth});
  EXPECT_EQ(result.Status, ConvertStatus::WriteFailed);
  EXPECT_EQ(result.Reason, "No such file or directory");
  EXPECT_FALSE(fs::exists(tree_.Path("nowhere")));
}

TEST_F(FailingOutput, ResultPathThatIsAFolder) {
  const std::string output = tree_.Folder("out/data.txt");
  tree_.File("out/data.txt/inside", "kept");
  const ConvertResult result = ConvertFile({.InputPath = input_, .OutputPath = output, .Flatten = kBoth});
  EXPECT_EQ(result.Status, ConvertStatus::WriteFailed);
  EXPECT_FALSE(result.Reason.empty());
  EXPECT_TRUE(fs::is_directory(output));
  EXPECT_EQ(ReadFile(output + "/inside"), "kept");
  EXPECT_EQ(testing::FolderNames(folder_.Out()), std::vector<std::string>{"data.txt"});
}

TEST_F(FailingOutput, ReadOnlyResultFolder) {
  if (testing::RunningAsRoot()) GTEST_SKIP() << testing::kNeedsUnprivilegedUser;
  const std::string out = folder_.Out();
  std::ofstream(out + "/data.txt", std::ios::binary) << "old";
  ::chmod(out.c_str(), 0555);
  const ConvertResult result =
      ConvertFile({.InputPath = input_, .OutputPath = out + "/data.txt", .Flatten = kBoth});
  ::chmod(out.c_str(), 0755);
  EXPECT_EQ(result.Status, ConvertStatus::WriteFailed);
  EXPECT_EQ(result.Reason, "Permission denied");
  EXPECT_EQ(ReadFile(out + "/data.txt"), "old");
}

// The disk filling up in the middle of the result: the file-size limit makes a write
// fail with EFBIG part way through, as ENOSPC would.
TEST_F(FailingOutput, DiskFullInTheMiddleOfTheResult) {
  const std::string output = folder_.Out() + "/data.txt";
  const std::string old(100000, 'o');  // larger than the limit: only the new file is cut
  std::ofstream(output, std::ios::binary) << old;
  ChildLimits limits;
  limits.FileSizeBytes = 64 * 1024;
  const ChildOutcome outcome = ConvertInChild(input_, output, limits);
  ExpectFinished(outcome);
  const ConvertResult result = Decode(outcome.Out);
  EXPECT_EQ(result.Status, ConvertStatus::WriteFailed);
  EXPECT_EQ(result.Reason.find("File too large"), 0u) << result.Reason;
  EXPECT_TRUE(ReadFile(output) == old);
  EXPECT_EQ(testing::FolderNames(folder_.Out()), std::vector<std::string>{"data.txt"});
  // With room again the same conversion succeeds.
  ASSERT_TRUE(ConvertFile({.InputPath = input_, .OutputPath = output, .Flatten = kBoth}).Ok());
  EXPECT_EQ(ReadFile(output).substr(0, 14), "r,row,value 0\r");
}

// Killed in the middle of a large result: the old result stays whole, at most one
// recognisable temporary file remains (none where the result is made without a
// name), and the next run succeeds.
TEST_F(FailingOutput, KilledInTheMiddleOfALargeFile) {
  const std::string input = tree_.Path("in/large.xml");
  testing::WriteRepeated(input, "<r>\n", "<i>a line of some length to convert</i>\n", 1L << 20, "</r>\n");
  const std::string output = folder_.Out() + "/large.txt";
  std::ofstream(output, std::ios::binary) << "old";
  bool killed = false;
  const ChildOutcome outcome = ConvertInChild(input, output, {}, [&](pid_t pid) {
    if (!killed && testing::OpenFileBytes(pid, folder_.Out()) > (1 << 20)) killed = ::kill(pid, SIGKILL) == 0;
  });
  ASSERT_TRUE(killed) << "the result never grew";
  EXPECT_EQ(outcome.Signal, SIGKILL);
  EXPECT_EQ(ReadFile(output), "old");
  const std::vector<std::string> left = testing::TemporaryFiles(folder_.Out());
  ASSERT_LE(left.size(), 1u);
  for (const std::string& name : left) EXPECT_EQ(name.rfind(".large.txt.tessaline-", 0), 0u) << name;

  ASSERT_TRUE(ConvertFile({.InputPath = input, .OutputPath = output, .Flatten = kBoth}).Ok());
  EXPECT_EQ(fs::file_size(output), (1u << 20) * std::string("r,i,a line of some length to convert\r\n").size());
  EXPECT_EQ(testing::TemporaryFiles(folder_.Out()), left);  // a new run adds none
}

}  // namespace
}  // namespace tessaline
