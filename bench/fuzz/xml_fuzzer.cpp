// Feeds arbitrary bytes to the reader and the flattening walk. The first bytes choose
// the options: [flags] [piece size] [separator length] [separator bytes...] document.
// Flag 8 walks the pieces on the second thread, as a big file is; flag 16 converts
// attributes too, flag 32 quotes fields as CSV.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/convert_file.h"
#include "conversion/result_writer.h"

namespace {

constexpr std::size_t kPieceSizes[] = {1, 2, 3, 7, 64, 4096, 1 << 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const std::size_t pieceSize = kPieceSizes[data[1] % (sizeof kPieceSizes / sizeof kPieceSizes[0])];
  const std::size_t separatorLength = data[2] % 4;
  if (size < 3 + separatorLength) return 0;

  tessaline::FlattenOptions options;
  options.KeepTags = (flags & 1) != 0;
  options.KeepData = (flags & 2) != 0;
  options.Attributes = (flags & 16) != 0;
  // Quoting takes a separator of one byte here.
  options.Csv = (flags & 32) != 0 && separatorLength == 1 && data[3] != '"' && data[3] != '\r' &&
                data[3] != '\n' && data[3] < 0x80;
  options.Separator.assign(reinterpret_cast<const char*>(data + 3), separatorLength);
  const std::string_view document(reinterpret_cast<const char*>(data + 3 + separatorLength),
                                  size - 3 - separatorLength);

  std::string text;
  const std::size_t walkThreadAbove = (flags & 8) != 0 ? 0 : tessaline::kPieceSize;
  const tessaline::ConvertResult result =
      tessaline::ConvertBuffer(document, options, text, pieceSize, walkThreadAbove);
  // A failed document yields nothing; a failure always says why.
  if (!result.Ok() && (!text.empty() || result.Reason.empty())) std::abort();

  // The pieces the document arrives in, and the thread it is walked on, change neither
  // the outcome nor the text. (The wording and place of an error can: the push parser
  // waits for the end of some declarations before it reads them, and counts columns
  // of input it looks at again.)
  std::string whole;
  const tessaline::ConvertResult once =
      tessaline::ConvertBuffer(document, options, whole, document.size() + 1, document.size());
  // One known difference is left out: bytes that a converter from ICU can't decode
  // are refused or skipped depending on where a piece ends.
  const auto undecodable = [](const tessaline::ConvertResult& r) {
    return r.Reason.rfind("Input is not proper", 0) == 0 || r.Reason.rfind("Input holds bytes", 0) == 0;
  };
  if (undecodable(once) || undecodable(result)) return 0;
  if (once.Status != result.Status || whole != text) std::abort();

  if (result.Ok() && (flags & 4) != 0) {
    // The result as it would be written, in the desktop's encoding.
    tessaline::TextEncoder encoder(tessaline::OutputEncoding::Windows1252);
    std::string encoded;
    if (!encoder.Encode(text, encoded)) (void)encoder.FailureReason(0);
  }
  return 0;
}
