#include "conversion/cdata_line_ends.h"

namespace tessaline {

std::string_view CdataLineEnds::Normalize(std::string_view data) {
  if (endsInCr_ && !data.empty() && data.front() == '\n') data.remove_prefix(1);
  endsInCr_ = false;
  std::size_t cr = data.find('\r');
  if (cr == std::string_view::npos) return data;
  normalized_.clear();
  for (;;) {
    normalized_.append(data.substr(0, cr));
    normalized_.push_back('\n');
    data.remove_prefix(cr + 1);
    if (data.empty()) {
      endsInCr_ = true;
      break;
    }
    if (data.front() == '\n') data.remove_prefix(1);
    cr = data.find('\r');
    if (cr == std::string_view::npos) {
      normalized_.append(data);
      break;
    }
  }
  return normalized_;
}

}  // namespace tessaline
