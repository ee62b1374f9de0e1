// Turning the walk's UTF-8 text into the bytes of a result.
#pragma once

#include <string>
#include <string_view>

#include "conversion/flatten_options.h"
#include "conversion/flatten_walk.h"

namespace tessaline {

// Turns the walk's UTF-8 text into the bytes of the result. A character the encoding
// cannot hold stops it; it is never replaced by another.
class TextEncoder {
 public:
  explicit TextEncoder(OutputEncoding encoding);
  // An encoder for one code page (a Windows code page number; 65001 is UTF-8).
  static TextEncoder ForCodePage(unsigned codePage);
  OutputEncoding Encoding() const { return encoding_; }

  // Appends the encoded form of utf8 to out.
  bool Encode(std::string_view utf8, std::string& out);
  // After a failed Encode: what failed, given the lines the result held before the
  // piece (counted only then, so that encoding costs nothing extra).
  std::string FailureReason(long linesBefore) const;

 private:
  TextEncoder(OutputEncoding encoding, unsigned codePage) : encoding_(encoding), codePage_(codePage) {}
  bool EncodeInCodePage(std::string_view utf8, std::string& out);

  OutputEncoding encoding_;
  unsigned codePage_;  // the code page bytes are made in (65001 for UTF-8)
  std::string scratch_;
  char32_t failedCharacter_ = 0;
  long failedLineInPiece_ = 0;
};

// Collects the encoded result in a string (standard output, tests).
class EncodingStringSink final : public TextSink {
 public:
  EncodingStringSink(OutputEncoding encoding, std::string& text) : encoder_(encoding), text_(text) {}
  void Write(std::string_view utf8) override;
  bool Failed() const { return failed_; }
  const std::string& Reason() const { return reason_; }

 private:
  TextEncoder encoder_;
  std::string& text_;
  bool failed_ = false;
  std::string reason_;
};

}  // namespace tessaline
