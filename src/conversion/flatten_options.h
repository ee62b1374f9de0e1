// What the engine is asked to do with a document: how the flattening walk writes its
// lines, what the result is encoded in, and where it goes.
#pragma once

#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace tessaline {

// Where a result goes: into one chosen folder, or beside its source (see ResultPath).
enum class SaveMode { SaveToFolder, SaveBesideSource };

// What the flattening walk needs for one document.
struct FlattenOptions {
  bool KeepTags = true;         // "Keep <tags>"
  bool KeepData = true;         // "Keep data (between tags)"
  std::string Separator = ",";  // between path parts and between tag and data; may be empty
  // Each attribute as if it were a first child element "@NAME" holding its value as
  // one text node (the command-line tool's --attributes).
  bool Attributes = false;
  // Fields that hold the separator, a double quote, CR or LF are quoted as in RFC 4180
  // (--csv); the separator is then one character.
  bool Csv = false;
  // Each element step of the tag path carries its 1-based position among the preceding
  // siblings of the same qualified name, as in XPath: "library[1],book[2],title[1]"
  // (--positions). "@NAME" steps and the other leaves ("#comment", "#cdata-section", a
  // processing instruction's target) carry none and are not counted.
  bool Positions = false;
  // Every line starts with FileName as a field of its own, then the separator (-H).
  bool WithFileName = false;
  std::string FileName{};
};

// What results are written in. SystemCodePage is the system's 8-bit (ANSI) code page:
// Windows-1252 on Linux, the system's own on Windows.
enum class OutputEncoding { SystemCodePage, Windows1252, Utf8 };

// A separator CSV quoting can work with: one character (one UTF-8 sequence) other
// than a double quote, CR or LF.
inline bool IsCsvSeparator(std::string_view separator) {
  char32_t character = 0;
  if (separator.empty() || DecodeUtf8(separator, 0, character) != separator.size()) return false;
  return character != U'"' && character != U'\r' && character != U'\n';
}

}  // namespace tessaline
