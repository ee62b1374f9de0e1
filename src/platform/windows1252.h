// The Windows-1252 code page, as Windows itself maps it: the five bytes that the
// standard leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters of the same value, so every byte has exactly one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaline {

// The byte that stands for a code point, or -1 when the code page has none.
int Windows1252FromCodePoint(char32_t codePoint);

// The code point that a byte stands for.
char32_t Windows1252ToCodePoint(unsigned char byte);

// Where an encoding stopped: the character that the code page cannot hold (or
// U+FFFD for bytes that are not UTF-8) and its byte offset in the input.
struct EncodingFailure {
  char32_t Character = 0;
  std::size_t Offset = 0;
};

// Appends the Windows-1252 form of a UTF-8 text to out. Returns false at the first
// character that can't be encoded (out then holds the bytes before it).
bool Utf8ToWindows1252(std::string_view utf8, std::string& out, EncodingFailure* failure = nullptr);

// The UTF-8 form of Windows-1252 bytes.
std::string Windows1252ToUtf8(std::string_view bytes);

// "U+20AC" style name of a code point, with the character itself where printable.
std::string DescribeCharacter(char32_t codePoint);

}  // namespace tessaline
