#include "platform/code_page.h"

namespace tessaline {

// Linux has no system code page: Windows-1252 stands for it, the only one known.
unsigned AnsiCodePage() { return kWindows1252; }

std::string CodePageName(unsigned codePage) { return "Windows-" + std::to_string(codePage); }

bool IsDoubleByteCodePage(unsigned) { return false; }

bool Utf8ToCodePage(unsigned, std::string_view utf8, std::string& out, EncodingFailure* failure) {
  return Utf8ToWindows1252(utf8, out, failure);
}

}  // namespace tessaline
