// What the code must know about the platform while it compiles: the type of the
// system's handle of an open file and the rules of its paths. The one place where a
// platform difference is an #if rather than a file pair chosen by the build.
#pragma once

#include <string_view>

namespace tessaline {

enum class PathStyle { Windows, Posix };

#ifdef _WIN32
// The system's own handle of an open file: a HANDLE.
using NativeFile = void*;
inline NativeFile const kNoFile = reinterpret_cast<void*>(-1);  // INVALID_HANDLE_VALUE
// On Windows "/" typed by a user is accepted as a separator by the file system, but
// the path helpers, like the rules they carry, only split at backslashes.
inline constexpr PathStyle kNativeStyle = PathStyle::Windows;
inline constexpr std::string_view kNativeSeparators = "\\/";
// Names that differ only in case name one file.
inline constexpr bool kNamesIgnoreCase = true;
// Any name can be hidden: the attribute is kept apart from the name.
inline constexpr bool kOnlyDotFilesCanBeHidden = false;
#else
// The system's own handle of an open file: a descriptor.
using NativeFile = int;
inline constexpr NativeFile kNoFile = -1;
inline constexpr PathStyle kNativeStyle = PathStyle::Posix;
inline constexpr std::string_view kNativeSeparators = "/";
inline constexpr bool kNamesIgnoreCase = false;
// Only a name that starts with "." is hidden, so that other names need no look at
// their attributes.
inline constexpr bool kOnlyDotFilesCanBeHidden = true;
#endif

}  // namespace tessaline
