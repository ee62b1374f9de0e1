// Compressed files through ConvertFile: every format whole, cut short, damaged and in
// two members, read in one piece and in pieces smaller than the magic bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conversion/convert_file.h"
#include "conversion/decompressor.h"
#include "support/compress.h"
#include "support/folder_test.h"

namespace tessaline {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// Both flags on with a comma separator. The expected text is always whatever ConvertBuffer makes
// with these same options, so no test here spells it out.
const FlattenOptions kBoth{true, true, ","};

// The document has 300 rows of a few dozen bytes each, well past the 1000 characters at which the
// two-member case splits it.
std::string Document() {
  std::string xml = "<export>\n";
  for (int i = 0; i < 300; ++i)
    xml += "  <row n=\"" + std::to_string(i) + "\"><v>value " + std::to_string(i) + "</v></row>\n";
  return xml + "</export>\n";
}

// The reference text is the same document converted in memory with kBoth. A failure here is
// recorded, and whatever text was made is still returned.
std::string Expected(const std::string& xml) {
  std::string text;
  EXPECT_TRUE(ConvertBuffer(xml, kBoth, text).Ok());
  return text;
}

// The order of these values must match the names in PrintTo's kDamage table, which is indexed by
// the enum's number.
enum class Damage { None, Truncated, Corrupt, TwoMembers };

// One parameter row holds the format, the damage done to its stream, and the exact reason
// ConvertFile must give. The reason is compared in full, not by prefix.
struct CompressedCase {
  tessaline::Compression Compression;
  tessaline::Damage Damage;
  const char* Reason;  // empty: converts
};

// Lets gtest name each case as format and damage, for example "xz truncated", instead of printing
// the struct's bytes.
void PrintTo(const CompressedCase& c, std::ostream* out) {
  static const char* const kDamage[] = {"whole", "truncated", "corrupt", "two members"};
  *out << CompressionName(c.Compression) << " " << kDamage[static_cast<int>(c.Damage)];
}

// Compresses with the test helpers and then spoils the stream. Truncation and corruption both keep
// the leading bytes, so the format is still recognised before the damage is met.
std::string Fixture(const CompressedCase& c, const std::string& xml) {
  using testing::Compress;
  std::string data = Compress(c.Compression, xml);
  switch (c.Damage) {
    case Damage::None: break;
    // Keeps the first two thirds, for example 900 of 1350 bytes, so the stream stops before its
    // own end.
    case Damage::Truncated: data.resize(data.size() * 2 / 3); break;
    case Damage::Corrupt:
      // XOR with 0x55 flips bits in the eight bytes starting at the middle; for a 1350-byte stream
      // that is bytes 675 to 682.
      for (std::size_t i = data.size() / 2; i < data.size() / 2 + 8; ++i)
        data[i] = static_cast<char>(data[i] ^ 0x55);
      break;
    case Damage::TwoMembers:
      // Two complete streams back to back, the first holding the first 1000 characters. The
      // expected reason is empty, so the decompressor must go on into the second stream and the
      // joined text must equal the whole document's.
      data = Compress(c.Compression, xml.substr(0, 1000)) + Compress(c.Compression, xml.substr(1000));
      break;
  }
  return data;
}

// FolderTest supplies folder_ and Names(); WithParamInterface adds the case.
class CompressedInput : public testing::FolderTest, public ::testing::WithParamInterface<CompressedCase> {};

TEST_P(CompressedInput, ConvertsOrFailsKeepingTheOldResult) {
  const CompressedCase& c = GetParam();
  const std::string xml = Document();
  // The name says nothing: the first bytes do.
  const fs::path input = folder_ / "doc.xml";
  const fs::path output = folder_ / "doc.txt";
  WriteFile(input, Fixture(c, xml));
  // Each case runs twice: once in kPieceSize pieces, which hold these small files in one read, and
  // once in 5-byte pieces, so detection and decompression must carry their state from one read to
  // the next.
  for (const std::size_t piece : {kPieceSize, std::size_t{5}}) {
    // Rewritten before each run, so a failure on the second run is seen to keep the old result
    // rather than one left by the first run.
    WriteFile(output, "old");
    const ConvertResult result = ConvertFile({.InputPath = input.string(),
                                              .OutputPath = output.string(),
                                              .Flatten = kBoth,
                                              .Encoding = OutputEncoding::Utf8,
                                              .PieceSize = piece});
    // An empty Reason marks a case that must convert.
    if (*c.Reason == '\0') {
      ASSERT_TRUE(result.Ok()) << result.Reason << ", pieces of " << piece;
      EXPECT_EQ(ReadFile(output.string()), Expected(xml)) << "pieces of " << piece;
      continue;
    }
    // Decompression errors come back with the same status as malformed XML.
    EXPECT_EQ(result.Status, ConvertStatus::ParseFailed) << "pieces of " << piece;
    // In small pieces a damaged stream's first bytes may reach the parser before the
    // damage is found; in one piece the decompressor finds it first.
    if (c.Damage != Damage::Corrupt || piece == kPieceSize) {
      EXPECT_EQ(result.Reason, c.Reason) << "pieces of " << piece;
      // A failure found by the decompressor has no position in the document, so the line stays 0.
      EXPECT_EQ(result.Line, 0);
    }
    // Only the input and the untouched old result may remain; no temporary file survives the
    // failure.
    EXPECT_EQ(ReadFile(output.string()), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"doc.txt", "doc.xml"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CompressedInput,
    ::testing::Values(CompressedCase{Compression::Gzip, Damage::None, ""},
                      CompressedCase{Compression::Gzip, Damage::Truncated, "gzip: unexpected end of data"},
                      CompressedCase{Compression::Gzip, Damage::Corrupt, "gzip: compressed data is corrupt"},
                      CompressedCase{Compression::Gzip, Damage::TwoMembers, ""},
                      CompressedCase{Compression::Bzip2, Damage::None, ""},
                      CompressedCase{Compression::Bzip2, Damage::Truncated, "bzip2: unexpected end of data"},
                      CompressedCase{Compression::Bzip2, Damage::Corrupt, "bzip2: compressed data is corrupt"},
                      CompressedCase{Compression::Bzip2, Damage::TwoMembers, ""},
                      CompressedCase{Compression::Xz, Damage::None, ""},
                      CompressedCase{Compression::Xz, Damage::Truncated, "xz: unexpected end of data"},
                      CompressedCase{Compression::Xz, Damage::Corrupt, "xz: compressed data is corrupt"},
                      CompressedCase{Compression::Xz, Damage::TwoMembers, ""},
                      CompressedCase{Compression::Zstd, Damage::None, ""},
                      CompressedCase{Compression::Zstd, Damage::Truncated, "zstd: unexpected end of data"},
                      CompressedCase{Compression::Zstd, Damage::Corrupt, "zstd: compressed data is corrupt"},
                      CompressedCase{Compression::Zstd, Damage::TwoMembers, ""}));

// The growing-file limit counts the file's bytes, not the document's.
TEST_F(CompressedInput, TheInputLimitCountsCompressedBytes) {
  const std::string xml = Document();
  const std::string gz = testing::Gzip(xml);
  // The limit test can only tell the two counts apart if the compressed file is much smaller than
  // the document. With the limit at gz.size(), a count of decompressed bytes would exceed it more
  // than twice over.
  ASSERT_LT(gz.size() * 2, xml.size());
  const fs::path input = folder_ / "doc.xml.gz";
  WriteFile(input, gz);
  const std::string output = (folder_ / "doc.txt").string();
  // 64-byte pieces make the limit be checked across many reads rather than once.
  for (const std::size_t piece : {kPieceSize, std::size_t{64}}) {
    // A limit of exactly the compressed size is allowed.
    EXPECT_TRUE(ConvertFile({.InputPath = input.string(),
                             .OutputPath = output,
                             .Flatten = kBoth,
                             .Encoding = OutputEncoding::Utf8,
                             .PieceSize = piece,
                             .InputLimit = gz.size()})
                    .Ok())
        << "pieces of " << piece;
    // One byte below the file's size must end in OverLimit, even though far more decompressed
    // bytes went through in the call above.
    EXPECT_EQ(ConvertFile({.InputPath = input.string(),
                           .OutputPath = output,
                           .Flatten = kBoth,
                           .Encoding = OutputEncoding::Utf8,
                           .PieceSize = piece,
                           .InputLimit = gz.size() - 1})
                  .Status,
              ConvertStatus::OverLimit)
        << "pieces of " << piece;
  }
}

// What stands before a document can't be taken for compressed data, and the reverse.
TEST(DetectCompression, MagicBytes) {
  EXPECT_EQ(DetectCompression("\x1f\x8b\x08"), Compression::Gzip);
  EXPECT_EQ(DetectCompression("BZh9"), Compression::Bzip2);
  // The fourth byte is checked too: "BZh9" passes, while three bytes alone and "BZhx<a/>" do not.
  EXPECT_EQ(DetectCompression("BZh"), Compression::None);
  EXPECT_EQ(DetectCompression("BZhx<a/>"), Compression::None);
  // The explicit length 6 keeps the trailing NUL, which a plain C string would end at. The literal
  // is split so the hex escape does not swallow the following 7, itself a hex digit.
  EXPECT_EQ(DetectCompression(std::string_view("\xfd"
                                               "7zXZ\0",
                                               6)),
            Compression::Xz);
  // Without that NUL only five bytes remain, and xz is not detected.
  EXPECT_EQ(DetectCompression("\xfd"
                              "7zXZ"),
            Compression::None);
  EXPECT_EQ(DetectCompression("\x28\xb5\x2f\xfd"), Compression::Zstd);
  // An XML declaration, a UTF-8 byte order mark before a document and an empty input are all taken
  // as uncompressed.
  EXPECT_EQ(DetectCompression("<?xml"), Compression::None);
  EXPECT_EQ(DetectCompression("\xef\xbb\xbf<a/>"), Compression::None);
  EXPECT_EQ(DetectCompression(""), Compression::None);
}

}  // namespace
}  // namespace tessaline
