// The recorded list of sample files: its text, its scrambled form and the way that
// form is kept as a setting's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/folder_scan.h"

namespace tessaline {

// The scramble key of the stored sample list. Part of the stored value's format;
// it protects nothing.
inline constexpr std::string_view kSampleListKey = "vintrace";

// The character counters of the scramble routines are 16-bit.
inline constexpr std::size_t kMaxScrambleLength = 32767;

// A scrambled or unscrambled text, or the overflow failure of a text that is too long.
struct ScrambleResult {
  bool Ok = true;
  std::string Text;
  std::string Description;
};

// Scrambling works on 8-bit codes: the bytes of the UTF-8 text, so every character
// of a path comes back unchanged. Each code gets the code of the key character at
// the same position (the key used cyclically) added, wrapping by 255 above 255;
// UnscrambleText subtracts and wraps by 255 below 1. The two are exact inverses for
// codes 1 to 255. pump runs once per code.
ScrambleResult ScrambleText(std::string_view text, std::string_view key, const PumpMessages& pump = {});
ScrambleResult UnscrambleText(std::string_view text, std::string_view key, const PumpMessages& pump = {});

// The folder of the sample files: the program's folder and "/Samples".
std::string SamplesFolder(const std::string& programFolder);

// The sample list text: the full path of every file in the Samples folder (as
// ListFiles returns them for "*.*"), joined by "|". Empty for a missing or empty folder.
std::string BuildSampleListText(const std::string& programFolder);

// The pieces of an unscrambled sample list, split at every "|"; none for the empty text.
std::vector<std::string> SplitSampleList(std::string_view text);

// Scrambled bytes as setting text: each byte becomes its Windows-1252 character.
std::string SampleListToStored(std::string_view scrambled);
// The scrambled bytes back from setting text; empty when the text holds a character
// Windows-1252 lacks, so it can't be a stored sample list.
std::optional<std::string> StoredToSampleList(std::string_view stored);

// The value RecordSampleList stores: the sample list text, scrambled, as setting text.
ScrambleResult RecordedSampleListValue(const std::string& programFolder, const PumpMessages& pump = {});

// The paths a stored value names, in order. A value that is not a stored sample
// list gives no pieces or pieces that name no file; a value too long to unscramble
// gives the overflow failure.
struct SamplePaths {
  bool Ok = true;
  std::vector<std::string> Paths;
  std::string Description;
};
SamplePaths StoredSamplePaths(std::string_view stored, const PumpMessages& pump = {});

}  // namespace tessaline
