// A build without the compression libraries: compressed input is recognised, and
// refused with a reason, rather than parsed as XML.
#include "conversion/decompressor.h"

namespace tessaline {

std::unique_ptr<Codec> MakeCodec(Compression, std::string& reason) {
  reason = "compressed input is not supported by this build";
  return nullptr;
}

}  // namespace tessaline
