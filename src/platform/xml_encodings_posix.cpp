#include "platform/xml_encodings.h"

namespace tessaline {

// Debian's libxml2 decodes every declared encoding through iconv.
void RegisterCodePageEncodings() {}

}  // namespace tessaline
