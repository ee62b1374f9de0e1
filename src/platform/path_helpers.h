// Taking paths apart and tidying paths built by concatenation.
//
// Both path styles are supported. In the Windows style the backslash is the only
// separator and a leading "\\" marks a network path. In the POSIX style "/" is the
// separator and CollapseBackslashes folds every run of "/" into one. Strings are
// UTF-8; all comparisons are exact byte comparisons.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/platform_traits.h"

namespace tessaline {

// The style of the platform the program runs on (kNativeStyle), its separators and
// whether names differ by case are in platform_traits.h.

// A path as typed, with every separator in the platform's own form: on Windows a
// typed "/" becomes "\"; on Linux the path is unchanged.
inline std::string WithNativeSeparators(std::string path) {
  if constexpr (kNativeStyle == PathStyle::Windows) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
  }
  return path;
}

// A UTF-8 path for the standard library's file functions (which on Windows would
// read a narrow string in the system's code page).
inline std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The separator character of a style: '\\' or '/'.
char PathSeparator(PathStyle style = kNativeStyle);

// The text after the last separator; the whole path when there is none.
std::string FileNamePart(std::string_view path, PathStyle style = kNativeStyle);

// The text up to and including the last separator; empty when there is none.
std::string FolderPart(std::string_view path, PathStyle style = kNativeStyle);

// The name without its last extension. A name whose only full stop is its first
// character ("".xml") keeps it. Callers pass a bare file name.
std::string RemoveExtension(std::string_view name);

// Windows style: pairs of backslashes become one (three become two), and a leading
// run of backslashes becomes exactly two. POSIX style: every run of "/" becomes one.
std::string CollapseBackslashes(std::string_view path, PathStyle style = kNativeStyle);

// True only for an existing folder (symbolic links followed). Never throws.
// (file_system_posix.cpp or file_system_windows.cpp)
bool FolderExists(const std::string& path);

}  // namespace tessaline
