// The result encoder: Windows-1252 through its table, and the characters it refuses.
#include "conversion/text_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/windows1252.h"

namespace tessaline {
namespace {

TEST(TextEncoderTest, EveryCodePageCharacterRoundTrips) {
  std::string bytes;
  // All 256 byte values, then the same run again, are decoded to UTF-8 and encoded back; every
  // byte must come out as itself, so each code-page character has to map back to its own byte.
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  bytes += bytes;
  TextEncoder encoder(OutputEncoding::Windows1252);
  std::string out;
  ASSERT_TRUE(encoder.Encode(Windows1252ToUtf8(bytes), out));
  EXPECT_TRUE(out == bytes);
}

TEST(TextEncoderTest, CharactersOutsideTheCodePageFail) {
  for (const std::string character :
       {"\xC4\x80", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC2\x9F", "\xE2\x82\xAD"}) {
    TextEncoder encoder(OutputEncoding::Windows1252);
    std::string out;
    // The piece's first line is plain; the character is on its second line.
    EXPECT_FALSE(encoder.Encode("ascii text, long enough\n" + character + "z", out)) << character;
    EXPECT_NE(encoder.FailureReason(4).find("line 6 "), std::string::npos) << encoder.FailureReason(4);
  }
}

}  // namespace
}  // namespace tessaline
