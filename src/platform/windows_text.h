// Text at the Windows API: paths and messages are UTF-8 inside the program and
// UTF-16 at each call. Windows only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

// UTF-8 to UTF-16 and back. Bytes that are not UTF-8 become U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// A path for the wide API: "/" becomes "\", and a path too long for the classic
// limit gets the "\\?\" form, so that long paths work.
std::wstring WidePath(std::string_view utf8Path);

// The absolute form of a wide path (GetFullPathNameW); nothing when it has none.
std::optional<std::wstring> FullPathName(const std::wstring& path);

// The text for a Windows error code, with the wording the Linux build uses for the
// same failure ("Permission denied", "No such file or directory") where there is one.
std::string ErrorText(unsigned long error);

// ErrorText of GetLastError().
std::string LastErrorText();

}  // namespace tessaline
