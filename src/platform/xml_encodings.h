// Declared document encodings that the XML parser does not know by itself.
#pragma once

namespace tessaline {

// Makes the Windows code pages known to libxml2 as document encodings (windows-1252
// with our own table, the others through the system's tables: windows-1250 to 1258,
// Shift_JIS, EUC-JP, GBK, Big5, EUC-KR, KOI8-R, KOI8-U), so that a document declaring
// one converts. On Linux libxml2 decodes them through iconv and this does nothing.
// Called once, before the first parse.
void RegisterCodePageEncodings();

}  // namespace tessaline
