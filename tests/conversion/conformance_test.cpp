// The W3C XML conformance suite through ConvertFile: every well-formed document is
// converted, every other one refused with nothing written, and a document converts to
// the same text whether it is walked on the parsing thread or on a second one.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "conversion/convert_file.h"
#include "support/conformance_suite.h"
#include "support/temp_tree.h"

namespace tessaline {
namespace {

// Small enough that nearly every document of the suite is read in several pieces and
// walked on the second thread, with pieces cut at odd places.
constexpr std::size_t kSmallPiece = 7;

TEST(ConformanceSuite, WellFormedDocumentsConvertAndOthersAreRefused) {
  const std::vector<testing::ConformanceCase> cases = testing::ConformanceCases();
  testing::TempTree tree;
  const std::string output = tree.Path("result.txt");
  const FlattenOptions options;
  std::size_t accepted = 0;
  std::size_t refused = 0;
  for (const testing::ConformanceCase& c : cases) {
    std::filesystem::remove(output);
    const ConvertResult result = ConvertFile(
        {.InputPath = c.Path, .OutputPath = output, .Flatten = options, .Encoding = OutputEncoding::Utf8});
    const bool mustAccept = c.WellFormed || !c.Exception.empty();
    if (result.Ok()) {
      ++accepted;
      EXPECT_TRUE(mustAccept) << c.Id << " (" << c.Path << ") is not well-formed but was converted";
      EXPECT_TRUE(std::filesystem::exists(output)) << c.Id;
    } else {
      ++refused;
      EXPECT_FALSE(mustAccept) << c.Id << " (" << c.Path << ") is well-formed but was refused: " << result.Reason
                               << " at " << result.Line << ":" << result.Column
                               << (c.Exception.empty() ? "" : " (listed as accepted: " + c.Exception + ")");
      EXPECT_EQ(result.Status, ConvertStatus::ParseFailed) << c.Id << ": " << result.Reason;
      EXPECT_FALSE(result.Reason.empty()) << c.Id;
      EXPECT_FALSE(std::filesystem::exists(output)) << c.Id << " left a result";
    }
  }
  std::cout << "conformance suite: " << accepted << " accepted, " << refused << " refused\n";
}

TEST(ConformanceSuite, BothWalkPathsGiveTheSameText) {
  const FlattenOptions options{true, true, "|"};
  for (const testing::ConformanceCase& c : testing::ConformanceCases()) {
    std::string onThisThread;
    std::string onSecondThread;
    const ConvertResult whole = ConvertFileToText(
        {.InputPath = c.Path, .Flatten = options, .Encoding = OutputEncoding::Utf8}, onThisThread);
    const ConvertResult pieces = ConvertFileToText(
        {.InputPath = c.Path, .Flatten = options, .Encoding = OutputEncoding::Utf8, .PieceSize = kSmallPiece},
        onSecondThread);
    ASSERT_EQ(whole.Ok(), pieces.Ok()) << c.Id << ": " << whole.Reason << " / " << pieces.Reason;
    EXPECT_TRUE(onThisThread == onSecondThread) << c.Id << " (" << c.Path << ")";
  }
}

}  // namespace
}  // namespace tessaline
