// Reading and writing single UTF-8 sequences.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaline {

// Decodes the UTF-8 sequence at text[i] into codePoint; returns its length, or 0
// when it is not a well-formed sequence (overlong forms and surrogates included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace tessaline
