// The system's 8-bit (ANSI) code page, in which results are written by default.
// Linux has none, and Windows-1252 stands for it; on Windows it is the code page the
// system is set to (1252 on Western systems, 1250, 1251, 932 and so on elsewhere).
#pragma once

#include <string>
#include <string_view>

#include "platform/windows1252.h"

namespace tessaline {

inline constexpr unsigned kWindows1252 = 1252;

// The system's code page number.
unsigned AnsiCodePage();

// The code page's name for messages: "Windows-1252", "Windows-1251", "Shift_JIS".
std::string CodePageName(unsigned codePage);

// True for a code page whose characters may take two bytes (932, 936, 949, 950).
bool IsDoubleByteCodePage(unsigned codePage);

// Appends the form of a UTF-8 text in a code page to out, with the code page's own
// table and no best-fit substitutes. Returns false at the first character it can't
// hold (out then holds the bytes before it, failure says which). Windows-1252 has a
// faster table of its own (windows1252.h); other code pages exist only on Windows.
bool Utf8ToCodePage(unsigned codePage, std::string_view utf8, std::string& out,
                    EncodingFailure* failure = nullptr);

}  // namespace tessaline
