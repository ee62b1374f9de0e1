// Compressed fixtures, made with the same four libraries the program reads them with,
// each as its own command-line tool makes them (gzip's wrapper, zstd's checksum).
#pragma once

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/decompressor.h"

namespace tessaline::testing {

inline std::string Gzip(std::string_view data) {
  // 16 + MAX_WBITS asks zlib for a gzip header and trailer instead of the zlib wrapper; the level
  // is 6 and memLevel is 8.
  z_stream stream{};
  if (deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound sizes the buffer so that one Z_FINISH call completes; any other result throws.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline std::string Bzip2(std::string_view data) {
  // The input size plus one percent plus 1024 bytes. The library writes the length it used back
  // through size.
  std::string out(data.size() + data.size() / 100 + 1024, '\0');
  unsigned size = static_cast<unsigned>(out.size());
  // Block size 9 means 900k blocks; verbosity 0, and work factor 0 takes the default.
  if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                               static_cast<unsigned>(data.size()), 9, 0, 0) != BZ_OK)
    throw std::runtime_error("BZ2_bzBuffToBuffCompress");
  out.resize(size);
  return out;
}

inline std::string Xz(std::string_view data) {
  // Preset 6 with a CRC64 check. The bound lets one call hold the whole stream, and size receives
  // the bytes written.
  std::string out(lzma_stream_buffer_bound(data.size()), '\0');
  std::size_t size = 0;
  if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
                              data.size(), reinterpret_cast<uint8_t*>(out.data()), &size, out.size()) != LZMA_OK)
    throw std::runtime_error("lzma_easy_buffer_encode");
  out.resize(size);
  return out;
}

inline std::string Zstd(std::string_view data) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 3);
  // The checksum flag puts a content checksum at the end of the frame.
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  std::string out(ZSTD_compressBound(data.size()), '\0');
  const std::size_t size = ZSTD_compress2(context, out.data(), out.size(), data.data(), data.size());
  // The context is freed before the error check, so a throw leaves nothing allocated.
  ZSTD_freeCCtx(context);
  if (ZSTD_isError(size)) throw std::runtime_error("ZSTD_compress2");
  out.resize(size);
  return out;
}

// Compression::None and any unlisted value return the data unchanged.
inline std::string Compress(Compression compression, std::string_view data) {
  switch (compression) {
    case Compression::Gzip: return Gzip(data);
    case Compression::Bzip2: return Bzip2(data);
    case Compression::Xz: return Xz(data);
    case Compression::Zstd: return Zstd(data);
    case Compression::None: break;
  }
  return std::string(data);
}

}  // namespace tessaline::testing
