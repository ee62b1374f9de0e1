#include "platform/windows1252.h"

#include <array>
#include <cstdio>

#include "platform/utf8.h"

namespace tessaline {
namespace {

// Code points of the bytes 0x80 to 0x9F; every other byte stands for itself.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

int Windows1252FromCodePoint(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<int>(codePoint);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) return static_cast<int>(0x80 + i);
  }
  return -1;
}

char32_t Windows1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

bool Utf8ToWindows1252(std::string_view utf8, std::string& out, EncodingFailure* failure) {
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    // Plain ASCII, the bulk of any result, is copied in runs.
    std::size_t run = i;
    while (run < n && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    out.append(utf8.data() + i, run - i);
    i = run;
    if (i >= n) break;
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(utf8, i, cp);
    const int byte = length == 0 ? -1 : Windows1252FromCodePoint(cp);
    if (byte < 0) {
      if (failure != nullptr) {
        failure->Character = length == 0 ? U'\uFFFD' : cp;
        failure->Offset = i;
      }
      return false;
    }
    out.push_back(static_cast<char>(byte));
    i += length;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    AppendUtf8(out, Windows1252ToCodePoint(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string DescribeCharacter(char32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  std::string text = name;
  if (codePoint >= 0x20 && codePoint != 0x7F && !(codePoint >= 0x80 && codePoint < 0xA0) && codePoint != 0xFFFD) {
    text += " '";
    AppendUtf8(text, codePoint);
    text += "'";
  }
  return text;
}

}  // namespace tessaline
