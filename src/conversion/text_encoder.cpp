#include "conversion/text_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/code_page.h"
#include "platform/utf8.h"
#include "platform/windows1252.h"

namespace tessaline {
namespace {

// A code page number that stands for UTF-8 (Windows' own for it).
constexpr unsigned kUtf8CodePage = 65001;

}  // namespace

TextEncoder::TextEncoder(OutputEncoding encoding)
    : encoding_(encoding),
      codePage_(encoding == OutputEncoding::Utf8          ? kUtf8CodePage
                : encoding == OutputEncoding::Windows1252 ? kWindows1252
                                                          : AnsiCodePage()) {
  // A system set to UTF-8 as its code page gets UTF-8.
  if (codePage_ == kUtf8CodePage) encoding_ = OutputEncoding::Utf8;
}

TextEncoder TextEncoder::ForCodePage(unsigned codePage) {
  return TextEncoder(codePage == kUtf8CodePage ? OutputEncoding::Utf8 : OutputEncoding::SystemCodePage, codePage);
}

bool TextEncoder::Encode(std::string_view utf8, std::string& out) {
  if (encoding_ == OutputEncoding::Utf8) {
    out.append(utf8);
    return true;
  }
  if (codePage_ != kWindows1252) return EncodeInCodePage(utf8, out);
  // Windows-1252 is never longer than UTF-8. ASCII, the bulk of any result, is copied
  // eight bytes at a time; the rest goes through the code page table.
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char* to = out.data() + start;
  const char* from = utf8.data();
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, from + i, 8);
      if ((word & 0x8080808080808080ULL) != 0) break;
      std::memcpy(to, from + i, 8);
      to += 8;
      i += 8;
    }
    while (i < n && static_cast<unsigned char>(from[i]) < 0x80) *to++ = from[i++];
    if (i >= n) break;
    // Latin-1 letters map to themselves, the rest through the table. A character the
    // table lacks, and a malformed sequence, go through the library routine, which
    // says what failed.
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(utf8, i, cp);
    if (length != 0) {
      const int byte = cp >= 0xA0 && cp <= 0xFF ? static_cast<int>(cp) : Windows1252FromCodePoint(cp);
      if (byte >= 0) {
        *to++ = static_cast<char>(byte);
        i += length;
        continue;
      }
    }
    std::size_t end = i + 1;
    while (end < n && (static_cast<unsigned char>(from[end]) & 0xC0) == 0x80) ++end;
    scratch_.clear();
    EncodingFailure failure;
    if (!Utf8ToWindows1252(utf8.substr(i, end - i), scratch_, &failure)) {
      failedCharacter_ = failure.Character;
      failedLineInPiece_ = static_cast<long>(std::count(from, from + i + failure.Offset, '\n'));
      out.resize(static_cast<std::size_t>(to - out.data()));
      return false;
    }
    std::memcpy(to, scratch_.data(), scratch_.size());
    to += scratch_.size();
    i = end;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return true;
}

// Another system code page than 1252 (Windows only): the system's own table.
bool TextEncoder::EncodeInCodePage(std::string_view utf8, std::string& out) {
  EncodingFailure failure;
  if (Utf8ToCodePage(codePage_, utf8, out, &failure)) return true;
  failedCharacter_ = failure.Character;
  failedLineInPiece_ = static_cast<long>(std::count(utf8.begin(), utf8.begin() + failure.Offset, '\n'));
  return false;
}

std::string TextEncoder::FailureReason(long linesBefore) const {
  return "line " + std::to_string(linesBefore + failedLineInPiece_ + 1) + " of the result holds the character " +
         DescribeCharacter(failedCharacter_) + ", which " + CodePageName(codePage_) + " cannot represent";
}

void EncodingStringSink::Write(std::string_view utf8) {
  if (failed_) return;
  const std::size_t before = text_.size();
  if (!encoder_.Encode(utf8, text_)) {
    failed_ = true;
    reason_ = encoder_.FailureReason(static_cast<long>(std::count(text_.begin(), text_.begin() + before, '\n')));
  }
}

}  // namespace tessaline
