// The compression libraries of the Windows build (zlib, libbz2, liblzma, libzstd, built
// by scripts/build-windows-deps), linked the way CMake finds them: each one takes a
// buffer there and back, and refuses a stream that was cut short rather than handing
// back part of it.
#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using Compress = std::string (*)(const std::string& plain);
// Decompresses into at most `limit` bytes; nothing when the stream is refused.
using Decompress = std::optional<std::string> (*)(const std::string& packed, std::size_t limit);

// zlib in the gzip format, the one .gz files have.
std::string GzipCompress(const std::string& plain) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string packed(deflateBound(&z, plain.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  const int status = deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  return status == Z_STREAM_END ? packed : std::string();
}

std::optional<std::string> GzipDecompress(const std::string& packed, std::size_t limit) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
  std::string plain(limit, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(plain.data());
  z.avail_out = static_cast<uInt>(plain.size());
  const int status = inflate(&z, Z_FINISH);
  plain.resize(z.total_out);
  inflateEnd(&z);
  if (status != Z_STREAM_END) return std::nullopt;
  return plain;
}

std::string Bzip2Compress(const std::string& plain) {
  std::string packed(plain.size() + plain.size() / 100 + 600, '\0');
  auto size = static_cast<unsigned>(packed.size());
  if (BZ2_bzBuffToBuffCompress(packed.data(), &size, const_cast<char*>(plain.data()),
                               static_cast<unsigned>(plain.size()), 9, 0, 0) != BZ_OK) {
    return {};
  }
  packed.resize(size);
  return packed;
}

std::optional<std::string> Bzip2Decompress(const std::string& packed, std::size_t limit) {
  std::string plain(limit, '\0');
  auto size = static_cast<unsigned>(plain.size());
  if (BZ2_bzBuffToBuffDecompress(plain.data(), &size, const_cast<char*>(packed.data()),
                                 static_cast<unsigned>(packed.size()), 0, 0) != BZ_OK) {
    return std::nullopt;
  }
  plain.resize(size);
  return plain;
}

// liblzma in the .xz format.
std::string XzCompress(const std::string& plain) {
  std::string packed(lzma_stream_buffer_bound(plain.size()), '\0');
  std::size_t size = 0;
  if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(plain.data()),
                              plain.size(), reinterpret_cast<std::uint8_t*>(packed.data()), &size,
                              packed.size()) != LZMA_OK) {
    return {};
  }
  packed.resize(size);
  return packed;
}

std::optional<std::string> XzDecompress(const std::string& packed, std::size_t limit) {
  std::string plain(limit, '\0');
  std::uint64_t memory_limit = UINT64_MAX;
  std::size_t in = 0;
  std::size_t out = 0;
  if (lzma_stream_buffer_decode(&memory_limit, 0, nullptr, reinterpret_cast<const std::uint8_t*>(packed.data()),
                                &in, packed.size(), reinterpret_cast<std::uint8_t*>(plain.data()), &out,
                                plain.size()) != LZMA_OK) {
    return std::nullopt;
  }
  plain.resize(out);
  return plain;
}

std::string ZstdCompress(const std::string& plain) {
  std::string packed(ZSTD_compressBound(plain.size()), '\0');
  const std::size_t size = ZSTD_compress(packed.data(), packed.size(), plain.data(), plain.size(), 3);
  if (ZSTD_isError(size)) return {};
  packed.resize(size);
  return packed;
}

std::optional<std::string> ZstdDecompress(const std::string& packed, std::size_t limit) {
  std::string plain(limit, '\0');
  const std::size_t size = ZSTD_decompress(plain.data(), plain.size(), packed.data(), packed.size());
  if (ZSTD_isError(size)) return std::nullopt;
  plain.resize(size);
  return plain;
}

struct Codec {
  const char* name;
  Compress compress;
  Decompress decompress;
};

// A few hundred KiB of records, with every byte value in it so that nothing is taken
// for text on the way.
std::string Records() {
  std::string text;
  for (int i = 0; i < 8000; ++i) {
    text += "<book id=\"" + std::to_string(i) + "\"><title>Dune</title><note/></book>\r\n";
    text += static_cast<char>(i % 256);
  }
  return text;
}

class CompressionLibrary : public ::testing::TestWithParam<Codec> {};

TEST_P(CompressionLibrary, RoundTripsABuffer) {
  const std::string plain = Records();
  const std::string packed = GetParam().compress(plain);
  ASSERT_FALSE(packed.empty());
  EXPECT_LT(packed.size(), plain.size() / 4);
  EXPECT_EQ(GetParam().decompress(packed, plain.size() + 1), plain);
}

TEST_P(CompressionLibrary, RefusesAStreamCutShort) {
  const std::string plain = Records();
  const std::string packed = GetParam().compress(plain);
  ASSERT_GT(packed.size(), 16u);
  EXPECT_EQ(GetParam().decompress(packed.substr(0, packed.size() - 16), plain.size() + 1), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Windows, CompressionLibrary,
                         ::testing::Values(Codec{"zlib", GzipCompress, GzipDecompress},
                                           Codec{"bzip2", Bzip2Compress, Bzip2Decompress},
                                           Codec{"xz", XzCompress, XzDecompress},
                                           Codec{"zstd", ZstdCompress, ZstdDecompress}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
