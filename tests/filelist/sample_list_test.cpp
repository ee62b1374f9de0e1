/*
 * Tests the sample-list pipeline. ScrambleText and UnscrambleText shift each character code by a
 * repeating key, wrapping by 255. SplitSampleList cuts text at bars, and SampleListToStored and
 * StoredToSampleList map each byte to one stored character and back. BuildSampleListText lists a
 * program's Samples files, RecordedSampleListValue scrambles that list for storage, and
 * StoredSamplePaths unscrambles and splits a stored value back into paths. The tests cover round
 * trips, the 32767-code limit, the per-code pump callback, empty lists and stored values that hold
 * no list.
 */
#include "filelist/sample_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace tessaline {
namespace {

using testing::TempTree;
using Paths = std::vector<std::string>;

// Records a non-fatal failure when unscrambling reports not Ok, yet still returns the text, so the
// caller's comparison also shows what came back.
std::string Unscrambled(const std::string& scrambled) {
  const ScrambleResult result = UnscrambleText(scrambled, kSampleListKey);
  EXPECT_TRUE(result.Ok);
  return result.Text;
}

// Codes start at 1 because code 0 does not survive the round trip. The fixed seed gives the same
// random texts on every run. Scrambling must keep the length exactly: one code out per code in.
TEST(ScrambleText, RoundTripsEveryTextOfCodes1To255) {
  std::string everyCode;
  for (int code = 1; code <= 255; ++code) everyCode.push_back(static_cast<char>(code));
  std::mt19937 random(2021);
  std::vector<std::string> texts{everyCode, "", "C:\\x"};
  for (int n = 0; n < 50; ++n) {
    // Lengths run from 0 to 199 codes, so a random text may also be empty.
    std::string text(random() % 200, ' ');
    for (char& c : text) c = static_cast<char>(1 + random() % 255);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const ScrambleResult scrambled = ScrambleText(text, kSampleListKey);
    ASSERT_TRUE(scrambled.Ok);
    EXPECT_EQ(scrambled.Text.size(), text.size());
    EXPECT_EQ(Unscrambled(scrambled.Text), text);
  }
}

TEST(ScrambleText, AddsTheKeyCyclicallyAndWrapsBy255) {
  // "A" (65) plus the key "vintrace" (118 105 110 116 114 97 99 101), then "v" again.
  EXPECT_EQ(ScrambleText("AAAAAAAAA", kSampleListKey).Text,
            std::string({char(183), char(170), char(175), char(181), char(179), char(162), char(164), char(166),
                         char(183)}));
  // 255 + 118 = 373 wraps to 118, not 117.
  EXPECT_EQ(ScrambleText("\xFF", kSampleListKey).Text, "v");
  // A code 0 can't come back: it returns as 255.
  EXPECT_EQ(Unscrambled(ScrambleText(std::string(1, '\0'), kSampleListKey).Text), "\xFF");
}

// 32767 codes is the largest accepted length. At 32768, both directions fail with "Overflow" and
// give back an empty text, not a partial one.
TEST(ScrambleText, FailsWithOverflowAbove32767Codes) {
  EXPECT_TRUE(ScrambleText(std::string(32767, 'a'), kSampleListKey).Ok);
  for (const ScrambleResult& result : {ScrambleText(std::string(32768, 'a'), kSampleListKey),
                                       UnscrambleText(std::string(32768, 'a'), kSampleListKey)}) {
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Description, "Overflow");
    EXPECT_TRUE(result.Text.empty());
  }
}

// The callback runs once per byte, not per character. The two-byte sequence at the end counts
// twice, giving 5 calls, and unscrambling "abc" adds 3 more, for 8.
TEST(ScrambleText, PumpsOncePerCode) {
  int pumps = 0;
  ScrambleText("abc\xC3\xA9", kSampleListKey, [&] { ++pumps; });
  EXPECT_EQ(pumps, 5);
  UnscrambleText("abc", kSampleListKey, [&] { ++pumps; });
  EXPECT_EQ(pumps, 8);
}

// Only the empty text gives no pieces. Otherwise every bar ends a piece, so "a||b|" gives four
// pieces, two of them empty.
TEST(SplitSampleList, SplitsAtEveryBar) {
  EXPECT_EQ(SplitSampleList(""), Paths{});
  EXPECT_EQ(SplitSampleList("a"), (Paths{"a"}));
  EXPECT_EQ(SplitSampleList("/p/a.xml|/p/b.xml"), (Paths{"/p/a.xml", "/p/b.xml"}));
  EXPECT_EQ(SplitSampleList("a||b|"), (Paths{"a", "", "b", ""}));
}

// All 256 byte values, 0 included, must come back unchanged from their stored form.
TEST(StoredSampleList, KeepsEveryByteAsOneCharacter) {
  std::string everyByte;
  for (int code = 0; code <= 255; ++code) everyByte.push_back(static_cast<char>(code));
  const std::string stored = SampleListToStored(everyByte);
  EXPECT_EQ(StoredToSampleList(stored), everyByte);
  EXPECT_EQ(StoredToSampleList("\xE6\x97\xA5"), std::nullopt);  // not a code-page character
}

// Files are listed in case-insensitive name order (a, B, c, then the non-ASCII name), the
// subfolder is left out, and the paths are joined with bars. The recorded value is the scrambled
// form, which StoredSamplePaths turns back into the same paths.
TEST(SampleList, RecordsTheSamplesFolderAndReadsItBack) {
  TempTree tree;
  const std::string program = tree.Path("program");
  tree.File("program/Samples/c.xml");
  tree.File("program/Samples/a.xml");
  tree.File("program/Samples/\xE6\x97\xA5\xE2\x80\x99.xml");  // outside the code page
  tree.File("program/Samples/B.xml");
  tree.Folder("program/Samples/folder");
  const std::string samples = tree.Path("program/Samples/");
  const Paths expected{samples + "a.xml", samples + "B.xml", samples + "c.xml",
                       samples + "\xE6\x97\xA5\xE2\x80\x99.xml"};

  const std::string text = BuildSampleListText(program);
  EXPECT_EQ(text, expected[0] + "|" + expected[1] + "|" + expected[2] + "|" + expected[3]);

  const ScrambleResult stored = RecordedSampleListValue(program);
  ASSERT_TRUE(stored.Ok);
  EXPECT_NE(stored.Text, text);
  const SamplePaths paths = StoredSamplePaths(stored.Text);
  ASSERT_TRUE(paths.Ok);
  EXPECT_EQ(paths.Paths, expected);
}

TEST(SampleList, IsEmptyWithoutSampleFiles) {
  TempTree tree;
  EXPECT_EQ(BuildSampleListText(tree.Path("no-such-program")), "");
  tree.Folder("program/Samples/sub");
  EXPECT_EQ(BuildSampleListText(tree.Path("program")), "");
  const ScrambleResult stored = RecordedSampleListValue(tree.Path("program"));
  ASSERT_TRUE(stored.Ok);
  EXPECT_EQ(stored.Text, "");
  EXPECT_TRUE(StoredSamplePaths(stored.Text).Paths.empty());
}

// Each of the 200 paths is over 209 characters, since it holds a 200-character folder name plus
// "/Samples/" and a number. Joined, they exceed 41,800 codes, past the 32767 limit, so recording
// reports "Overflow" instead of storing the list.
TEST(SampleList, FailsToRecordAListTooLongToScramble) {
  TempTree tree;
  const std::string program = tree.Path(std::string(200, 'p'));
  for (int i = 0; i < 200; ++i) tree.File(std::string(200, 'p') + "/Samples/" + std::to_string(i));
  const ScrambleResult stored = RecordedSampleListValue(program);
  EXPECT_FALSE(stored.Ok);
  EXPECT_EQ(stored.Description, "Overflow");
}

TEST(SampleList, ReadsValuesThatAreNoSampleListHarmlessly) {
  // The default of an absent key reads as "False": one piece that names no file.
  const SamplePaths fromFalse = StoredSamplePaths("False");
  EXPECT_TRUE(fromFalse.Ok);
  ASSERT_EQ(fromFalse.Paths.size(), 1u);
  // Only checks that the single piece is non-empty, not what it names.
  EXPECT_FALSE(fromFalse.Paths[0].empty());
  // An empty value, one holding a character with no stored byte, or one that is not valid UTF-8
  // gives no paths. The 40000-character value is over the unscrambling limit, so Ok is false as
  // well.
  EXPECT_TRUE(StoredSamplePaths("").Paths.empty());
  EXPECT_TRUE(StoredSamplePaths("\xE6\x97\xA5 not stored by us").Paths.empty());
  EXPECT_TRUE(StoredSamplePaths("broken \xFF utf-8").Paths.empty());
  const SamplePaths tooLong = StoredSamplePaths(std::string(40000, 'x'));
  EXPECT_FALSE(tooLong.Ok);
  EXPECT_TRUE(tooLong.Paths.empty());
}

}  // namespace
}  // namespace tessaline
