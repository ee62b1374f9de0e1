// What files and folders hold, read back.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/path_helpers.h"

namespace tessaline::testing {

// Reads in binary mode, so bytes such as "\r\n" come back unchanged; a file that cannot be opened
// gives an empty string rather than an error.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A UTF-8 path, read whole.
inline std::string ReadFile(const std::string& path) { return ReadFile(Utf8Path(path)); }
// A string literal would fit both the std::string and the path overloads, so this one settles the
// call.
inline std::string ReadFile(const char* path) { return ReadFile(Utf8Path(path)); }

// Every name in a folder, sorted.
inline std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  // A missing or unreadable folder makes the iterator start at its end, giving an empty list
  // instead of an exception.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(folder), ignored)) {
    const std::u8string name = entry.path().filename().u8string();
    // Copies the UTF-8 bytes as they are, with no code-page conversion.
    names.emplace_back(name.begin(), name.end());
  }
  // Directory order is unspecified, so sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// Temporary results left in a folder (".<name>.tessaline-XXXXXX").
inline std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(folder), ignored)) {
    const std::u8string utf8 = entry.path().filename().u8string();
    const std::string name(utf8.begin(), utf8.end());
    // Needs a leading dot: ".a.csv.tessaline-x1" counts, "a.tessaline-x1" doesn't; the result is
    // left unsorted.
    if (name.size() > 1 && name[0] == '.' && name.find(".tessaline-") != std::string::npos) names.push_back(name);
  }
  return names;
}

}  // namespace tessaline::testing
