#include "platform/xml_encodings.h"

#include <windows.h>

#include <libxml/encoding.h>

#include <array>

#include "platform/utf8.h"
#include "platform/windows1252.h"

namespace tessaline {
namespace {

// libxml2 built without iconv knows UTF-8, UTF-16, ASCII and ISO-8859-x only.
// Its decoders are plain functions without a context, hence one per code page.
template <unsigned CodePage>
struct CodePageDecoder {
  // The character of each single byte (0 for a byte that is no character by itself:
  // a lead byte or an unassigned one), made once from the system's table.
  static const std::array<char32_t, 256>& Singles() {
    static const std::array<char32_t, 256> table = [] {
      std::array<char32_t, 256> t{};
      for (unsigned b = 0; b < 256; ++b) {
        if (CodePage == 1252) {
          t[b] = Windows1252ToCodePoint(static_cast<unsigned char>(b));
          continue;
        }
        const char byte = static_cast<char>(b);
        wchar_t wide[2];
        if (b < 0x80) {
          t[b] = b;
        } else if (!::IsDBCSLeadByteEx(CodePage, static_cast<BYTE>(b)) &&
                   ::MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2) == 1) {
          t[b] = wide[0];
        }
      }
      return t;
    }();
    return table;
  }

  // libxml2's contract: decode as much as fits into out; *inlen and *outlen become
  // what was read and written; -2 when the input holds bytes the code page can't
  // decode (both counts then stop before them).
  static int Decode(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    const auto& singles = Singles();
    int read = 0;
    int written = 0;
    std::string utf8;
    int result = 0;
    while (read < *inlen) {
      const unsigned char b = in[read];
      char32_t character = singles[b];
      int length = 1;
      if (character == 0 && b != 0) {
        if (!::IsDBCSLeadByteEx(CodePage, b)) {
          result = -2;
          break;
        }
        if (read + 1 >= *inlen) break;  // the second byte comes with the next piece
        wchar_t wide[2];
        if (::MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(in + read), 2,
                                  wide, 2) != 1) {
          result = -2;
          break;
        }
        character = wide[0];
        length = 2;
      }
      utf8.clear();
      AppendUtf8(utf8, character);
      if (written + static_cast<int>(utf8.size()) > *outlen) break;
      for (const char c : utf8) out[written++] = static_cast<unsigned char>(c);
      read += length;
    }
    *inlen = read;
    *outlen = written;
    return result < 0 ? result : written;
  }
};

struct Registration {
  unsigned CodePage;
  const char* Name;
  xmlCharEncodingInputFunc Decode;
  std::array<const char*, 4> Aliases;
};

}  // namespace

void RegisterCodePageEncodings() {
  static const Registration kEncodings[] = {
      {1250, "WINDOWS-1250", CodePageDecoder<1250>::Decode, {"CP1250"}},
      {1251, "WINDOWS-1251", CodePageDecoder<1251>::Decode, {"CP1251"}},
      {1252, "WINDOWS-1252", CodePageDecoder<1252>::Decode, {"CP1252"}},
      {1253, "WINDOWS-1253", CodePageDecoder<1253>::Decode, {"CP1253"}},
      {1254, "WINDOWS-1254", CodePageDecoder<1254>::Decode, {"CP1254"}},
      {1255, "WINDOWS-1255", CodePageDecoder<1255>::Decode, {"CP1255"}},
      {1256, "WINDOWS-1256", CodePageDecoder<1256>::Decode, {"CP1256"}},
      {1257, "WINDOWS-1257", CodePageDecoder<1257>::Decode, {"CP1257"}},
      {1258, "WINDOWS-1258", CodePageDecoder<1258>::Decode, {"CP1258"}},
      {874, "WINDOWS-874", CodePageDecoder<874>::Decode, {"CP874"}},
      {932, "SHIFT_JIS", CodePageDecoder<932>::Decode, {"SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"}},
      {20932, "EUC-JP", CodePageDecoder<20932>::Decode, {"EUCJP"}},
      {936, "GBK", CodePageDecoder<936>::Decode, {"CP936", "GB2312"}},
      {950, "BIG5", CodePageDecoder<950>::Decode, {"CP950", "BIG-5"}},
      {949, "EUC-KR", CodePageDecoder<949>::Decode, {"CP949", "KS_C_5601-1987"}},
      {20866, "KOI8-R", CodePageDecoder<20866>::Decode, {}},
      {21866, "KOI8-U", CodePageDecoder<21866>::Decode, {}},
  };
  for (const Registration& encoding : kEncodings) {
    // Only where the system has the table (1252 is our own).
    if (encoding.CodePage != 1252 && !::IsValidCodePage(encoding.CodePage)) continue;
    if (xmlNewCharEncodingHandler(encoding.Name, encoding.Decode, nullptr) == nullptr) continue;
    for (const char* alias : encoding.Aliases) {
      if (alias != nullptr) xmlAddEncodingAlias(encoding.Name, alias);
    }
  }
}

}  // namespace tessaline
