// Decoding single UTF-8 sequences: every length, and the forms that are not UTF-8.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaline {
namespace {

// A length of 0 means DecodeUtf8 must refuse the bytes; codePoint is checked only when length is
// nonzero.
struct Sequence {
  const char* label;
  std::string bytes;
  std::size_t length;  // 0: not well-formed
  char32_t codePoint;
};

void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.label; }

class DecodeUtf8Test : public ::testing::TestWithParam<Sequence> {};

TEST_P(DecodeUtf8Test, DecodesOrRefusesTheSequenceAtTheIndex) {
  const Sequence& sequence = GetParam();
  // After a prefix, and followed by more text: the index and the end both count.
  for (const std::string& after : {std::string(), std::string("z")}) {
    // The "ab" prefix puts the sequence at index 2, so decoding must start at the given index. The
    // "z" suffix shows that a truncated sequence is refused even when another byte follows.
    const std::string text = "ab" + sequence.bytes + after;
    // An out-of-range sentinel, so an unwritten result would show.
    char32_t codePoint = 0xFFFF'FFFF;
    EXPECT_EQ(DecodeUtf8(text, 2, codePoint), sequence.length) << after;
    if (sequence.length != 0) {
      EXPECT_EQ(codePoint, sequence.codePoint) << after;
      std::string encoded;
      AppendUtf8(encoded, codePoint);
      // Round trip: AppendUtf8 must give back exactly the bytes that were decoded.
      EXPECT_EQ(encoded, sequence.bytes.substr(0, sequence.length));
    }
  }
}

// Boundaries covered: 0x7F/0x80, 0x7FF/0x800, 0xFFFF/0x10000 and the top at 0x10FFFF. 0xD7FF is
// the last value accepted below the surrogates.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeUtf8Test,
    ::testing::Values(
        Sequence{"Ascii", "A", 1, U'A'}, Sequence{"TwoBytesLowest", "\xC2\x80", 2, 0x80},
        Sequence{"TwoBytesLatin1", "\xC3\xA9", 2, 0xE9}, Sequence{"TwoBytesHighest", "\xDF\xBF", 2, 0x7FF},
        Sequence{"ThreeBytesLowest", "\xE0\xA0\x80", 3, 0x800},
        Sequence{"ThreeBytesEuro", "\xE2\x82\xAC", 3, 0x20AC},
        Sequence{"ThreeBytesBeforeSurrogates", "\xED\x9F\xBF", 3, 0xD7FF},
        Sequence{"ThreeBytesHighest", "\xEF\xBF\xBF", 3, 0xFFFF},
        Sequence{"FourBytesLowest", "\xF0\x90\x80\x80", 4, 0x10000},
        Sequence{"FourBytesHighest", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF}, Sequence{"OverlongTwo", "\xC1\xBF", 0, 0},
        Sequence{"OverlongThree", "\xE0\x9F\xBF", 0, 0}, Sequence{"OverlongFour", "\xF0\x8F\xBF\xBF", 0, 0},
        Sequence{"Surrogate", "\xED\xA0\x80", 0, 0}, Sequence{"BeyondUnicode", "\xF4\x90\x80\x80", 0, 0},
        Sequence{"LeadF5", "\xF5\x80\x80\x80", 0, 0}, Sequence{"LoneContinuation", "\x80", 0, 0},
        Sequence{"TruncatedTwo", "\xC3", 0, 0}, Sequence{"TruncatedThree", "\xE2\x82", 0, 0},
        Sequence{"TruncatedFour", "\xF0\x90\x80", 0, 0}, Sequence{"BadContinuation", "\xE2\x28\xA1", 0, 0}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tessaline
