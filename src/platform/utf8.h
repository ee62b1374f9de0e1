// Reading and writing single UTF-8 sequences.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaline {

// The four-byte sequences of DecodeUtf8, at p with left bytes left.
std::size_t DecodeUtf8FourBytes(const unsigned char* p, std::size_t left, char32_t& codePoint);

// Decodes the UTF-8 sequence at text[i] into codePoint; returns its length, or 0
// when it is not a well-formed sequence (overlong forms and surrogates included).
// Inline up to three bytes: the result encoder decodes every non-ASCII character
// with it.
inline std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
  const char32_t b0 = p[0];
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF) {  // never overlong
    if (i + 1 >= text.size() || (p[1] & 0xC0) != 0x80) return 0;
    codePoint = (b0 & 0x1F) << 6 | (p[1] & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (i + 2 >= text.size() || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
    const char32_t cp = (b0 & 0x0F) << 12 | char32_t{p[1] & 0x3Fu} << 6 | (p[2] & 0x3F);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    codePoint = cp;
    return 3;
  }
  return DecodeUtf8FourBytes(p, text.size() - i, codePoint);
}

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace tessaline
