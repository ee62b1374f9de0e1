/*
 * Windows forms of the code page queries: the system's code page, its name for messages, whether
 * it is double-byte, and conversion of UTF-8 into it through WideCharToMultiByte, one character at
 * a time.
 */
#include "platform/code_page.h"

#include <windows.h>

#include "platform/utf8.h"
#include "platform/windows_text.h"

namespace tessaline {

unsigned AnsiCodePage() { return ::GetACP(); }

std::string CodePageName(unsigned codePage) {
  switch (codePage) {
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "Windows-949";
    case 950: return "Big5";
    default: return "Windows-" + std::to_string(codePage);
  }
}

bool IsDoubleByteCodePage(unsigned codePage) {
  CPINFO info;
  // A code page that GetCPInfo can't describe counts as single-byte.
  return ::GetCPInfo(codePage, &info) && info.MaxCharSize > 1;
}

bool Utf8ToCodePage(unsigned codePage, std::string_view utf8, std::string& out, EncodingFailure* failure) {
  if (codePage == kWindows1252) return Utf8ToWindows1252(utf8, out, failure);
  // Character by character, so that the first one the code page lacks is found with
  // its place; runs of ASCII, which every ANSI code page holds as is, are copied.
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(utf8, i, codePoint);
    if (length == 0) {
      // A malformed sequence is reported as U+FFFD at its byte offset.
      if (failure != nullptr) *failure = {0xFFFD, i};
      return false;
    }
    // One code point may take two UTF-16 units, so the whole wide string is passed.
    const std::wstring wide = Widen(utf8.substr(i, length));
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int written = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                                              static_cast<int>(wide.size()), bytes, sizeof bytes, nullptr,
                                              &usedDefault);
    // When usedDefault is set, the code page lacks the character and the default character was put
    // in its place.
    if (written <= 0 || usedDefault) {
      if (failure != nullptr) *failure = {codePoint, i};
      return false;
    }
    out.append(bytes, static_cast<std::size_t>(written));
    i += length;
  }
  return true;
}

}  // namespace tessaline
