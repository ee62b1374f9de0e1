/*
 * Builds, scrambles and stores the list of sample files, and reads it back.
 * RecordedSampleListValue lists the Samples folder, joins the paths with bars, scrambles the bytes
 * with the fixed key and keeps them as Windows-1252 text. StoredSamplePaths undoes those steps in
 * the opposite order. Transform holds the loop both scramble directions share; each direction
 * supplies only its combining lambda.
 */
#include "filelist/sample_list.h"

#include "platform/path_helpers.h"
#include "platform/windows1252.h"

namespace tessaline {
namespace {

constexpr int kCodeRange = 255;

// The runtime's message for a counter that overflows.
const char* const kOverflow = "Overflow";

template <typename Combine>
ScrambleResult Transform(std::string_view text, std::string_view key, const PumpMessages& pump, Combine combine) {
  ScrambleResult result;
  // Longer texts fail with the overflow message and no text, as the 16-bit counters require.
  if (text.size() > kMaxScrambleLength) {
    result.Ok = false;
    result.Description = kOverflow;
    return result;
  }
  result.Text.reserve(text.size());
  std::size_t position = 0;
  for (const char c : text) {
    if (pump) pump();
    // An empty key adds 0 to every code, so the text comes back unchanged.
    const int k = key.empty() ? 0 : static_cast<unsigned char>(key[position]);
    if (++position >= key.size()) position = 0;
    result.Text.push_back(static_cast<char>(combine(static_cast<unsigned char>(c), k)));
  }
  return result;
}

}  // namespace

ScrambleResult ScrambleText(std::string_view text, std::string_view key, const PumpMessages& pump) {
  // Example: code 200 with key code 100 gives 300, wrapped to 45; unscrambling 45 gives -55,
  // wrapped back to 200.
  return Transform(text, key, pump, [](int c, int k) {
    int v = c + k;
    if (v > kCodeRange) v -= kCodeRange;
    return v;
  });
}

ScrambleResult UnscrambleText(std::string_view text, std::string_view key, const PumpMessages& pump) {
  return Transform(text, key, pump, [](int c, int k) {
    int v = c - k;
    if (v < 1) v += kCodeRange;
    return v;
  });
}

std::string SamplesFolder(const std::string& programFolder) {
  return programFolder + PathSeparator() + "Samples";
}

std::string BuildSampleListText(const std::string& programFolder) {
  const std::string folder = SamplesFolder(programFolder);
  const FileNameArray names = ListFiles(folder, "*.*");
  std::string text;
  // The empty listing's upper bound is 0, so a missing or empty folder adds nothing.
  for (int i = 1; i <= names.UpperBound(); ++i) {
    text += folder + PathSeparator() + names[i] + "|";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::vector<std::string> SplitSampleList(std::string_view text) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    // With no bar left, bar - start still exceeds the rest, so substr takes all of it; "a|" gives
    // "a" and an empty piece.
    pieces.emplace_back(text.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return pieces;
}

std::string SampleListToStored(std::string_view scrambled) { return Windows1252ToUtf8(scrambled); }

std::optional<std::string> StoredToSampleList(std::string_view stored) {
  std::string bytes;
  if (!Utf8ToWindows1252(stored, bytes)) return std::nullopt;
  return bytes;
}

ScrambleResult RecordedSampleListValue(const std::string& programFolder, const PumpMessages& pump) {
  ScrambleResult result = ScrambleText(BuildSampleListText(programFolder), kSampleListKey, pump);
  if (result.Ok) result.Text = SampleListToStored(result.Text);
  return result;
}

SamplePaths StoredSamplePaths(std::string_view stored, const PumpMessages& pump) {
  SamplePaths result;
  const std::optional<std::string> scrambled = StoredToSampleList(stored);
  // Text with a character outside Windows-1252 gives Ok with no paths, not a failure.
  if (!scrambled) return result;
  const ScrambleResult text = UnscrambleText(*scrambled, kSampleListKey, pump);
  if (!text.Ok) {
    result.Ok = false;
    result.Description = text.Description;
    return result;
  }
  result.Paths = SplitSampleList(text.Text);
  return result;
}

}  // namespace tessaline
