// Line ends in CDATA sections. Every line end is a LF by the time markup is read: CR LF
// and a lone CR become one. The push parser does this for everything but CDATA
// sections, which it hands over as they stand in its input, in pieces.
#pragma once

#include <string>
#include <string_view>

namespace tessaline {

class CdataLineEnds {
 public:
  // The next piece of a section with its line ends made LF. The view is valid until the
  // next call.
  std::string_view Normalize(std::string_view data);
  // The section ended; the next piece starts another.
  void EndSection() { endsInCr_ = false; }

 private:
  // The last piece ended in a CR, given out as a line end: a LF that starts the next
  // piece belongs to it.
  bool endsInCr_ = false;
  std::string normalized_;
};

}  // namespace tessaline
