// The four libraries behind Codec. Each keeps its stream state in one object and
// is handed the caller's buffers on every call, so nothing is copied or held here.
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <climits>

#include "conversion/decompressor.h"

namespace tessaline {
namespace {

// The libraries count in unsigned int or size_t; a buffer larger than UINT_MAX is
// handed over in parts.
unsigned Clamp(std::size_t size) { return static_cast<unsigned>(std::min<std::size_t>(size, UINT_MAX)); }

constexpr const char* kCorrupt = "compressed data is corrupt";
constexpr const char* kNoMemory = "out of memory";

class GzipCodec final : public Codec {
 public:
  GzipCodec() {
    // 16 + 15: the gzip wrapper, the largest window.
    ok_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
  }
  ~GzipCodec() override {
    if (ok_) inflateEnd(&stream_);
  }
  bool Ok() const { return ok_; }

  Step Run(std::string_view& in, char*& out, char* outEnd, std::string& reason) override {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream_.avail_in = Clamp(in.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = Clamp(static_cast<std::size_t>(outEnd - out));
    const unsigned inBefore = stream_.avail_in;
    const unsigned outBefore = stream_.avail_out;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    in.remove_prefix(inBefore - stream_.avail_in);
    out += outBefore - stream_.avail_out;
    switch (status) {
      case Z_OK:
      case Z_BUF_ERROR:  // no progress possible now; not an error
        return Step::Going;
      case Z_STREAM_END: return Step::MemberEnd;
      case Z_MEM_ERROR: reason = kNoMemory; return Step::Failed;
      default: reason = kCorrupt; return Step::Failed;
    }
  }

  bool Restart(std::string& reason) override {
    if (inflateReset(&stream_) == Z_OK) return true;
    reason = kCorrupt;
    return false;
  }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

class Bzip2Codec final : public Codec {
 public:
  Bzip2Codec() { ok_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK; }
  ~Bzip2Codec() override {
    if (ok_) BZ2_bzDecompressEnd(&stream_);
  }
  bool Ok() const { return ok_; }

  Step Run(std::string_view& in, char*& out, char* outEnd, std::string& reason) override {
    stream_.next_in = const_cast<char*>(in.data());
    stream_.avail_in = Clamp(in.size());
    stream_.next_out = out;
    stream_.avail_out = Clamp(static_cast<std::size_t>(outEnd - out));
    const unsigned inBefore = stream_.avail_in;
    const unsigned outBefore = stream_.avail_out;
    const int status = BZ2_bzDecompress(&stream_);
    in.remove_prefix(inBefore - stream_.avail_in);
    out += outBefore - stream_.avail_out;
    switch (status) {
      case BZ_OK: return Step::Going;
      case BZ_STREAM_END: return Step::MemberEnd;
      case BZ_MEM_ERROR: reason = kNoMemory; return Step::Failed;
      default: reason = kCorrupt; return Step::Failed;
    }
  }

  bool Restart(std::string& reason) override {
    // libbz2 has no reset: a fresh stream for the next one.
    BZ2_bzDecompressEnd(&stream_);
    stream_ = bz_stream{};
    ok_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK;
    if (!ok_) reason = kNoMemory;
    return ok_;
  }

 private:
  bz_stream stream_{};
  bool ok_ = false;
};

// xz's decoder may ask for as much memory as a file's header names; the largest
// preset (-9e) needs 65 MiB, so more than this is refused rather than allocated.
constexpr std::uint64_t kXzMemoryLimit = std::uint64_t{128} << 20;

class XzCodec final : public Codec {
 public:
  XzCodec() { ok_ = Init(); }
  ~XzCodec() override { lzma_end(&stream_); }
  bool Ok() const { return ok_; }

  Step Run(std::string_view& in, char*& out, char* outEnd, std::string& reason) override {
    stream_.next_in = reinterpret_cast<const std::uint8_t*>(in.data());
    stream_.avail_in = in.size();
    stream_.next_out = reinterpret_cast<std::uint8_t*>(out);
    stream_.avail_out = static_cast<std::size_t>(outEnd - out);
    const std::size_t inBefore = stream_.avail_in;
    const std::size_t outBefore = stream_.avail_out;
    const lzma_ret status = lzma_code(&stream_, LZMA_RUN);
    in.remove_prefix(inBefore - stream_.avail_in);
    out += outBefore - stream_.avail_out;
    switch (status) {
      case LZMA_OK:
      case LZMA_BUF_ERROR:  // no progress possible now; not an error
        return Step::Going;
      case LZMA_STREAM_END: return Step::MemberEnd;
      case LZMA_MEM_ERROR: reason = kNoMemory; return Step::Failed;
      case LZMA_MEMLIMIT_ERROR: reason = "needs more memory than allowed"; return Step::Failed;
      case LZMA_OPTIONS_ERROR: reason = "unsupported options"; return Step::Failed;
      default: reason = kCorrupt; return Step::Failed;
    }
  }

  bool Restart(std::string& reason) override {
    if (Init()) return true;
    reason = kNoMemory;
    return false;
  }

 private:
  bool Init() { return lzma_stream_decoder(&stream_, kXzMemoryLimit, 0) == LZMA_OK; }

  lzma_stream stream_ = LZMA_STREAM_INIT;
  bool ok_ = false;
};

class ZstdCodec final : public Codec {
 public:
  ZstdCodec() : context_(ZSTD_createDCtx()) {}
  ~ZstdCodec() override { ZSTD_freeDCtx(context_); }
  bool Ok() const { return context_ != nullptr; }

  Step Run(std::string_view& in, char*& out, char* outEnd, std::string& reason) override {
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out, static_cast<std::size_t>(outEnd - out), 0};
    const std::size_t status = ZSTD_decompressStream(context_, &output, &input);
    in.remove_prefix(input.pos);
    out += output.pos;
    if (ZSTD_isError(status)) {
      reason = ZSTD_getErrorCode(status) == ZSTD_error_memory_allocation ? kNoMemory : kCorrupt;
      return Step::Failed;
    }
    // 0: a frame ended and all of it is out.
    return status == 0 ? Step::MemberEnd : Step::Going;
  }

  bool Restart(std::string&) override { return true; }  // the next frame starts by itself

 private:
  ZSTD_DCtx* context_;
};

template <class C>
std::unique_ptr<Codec> Made(std::string& reason) {
  auto codec = std::make_unique<C>();
  if (codec->Ok()) return codec;
  reason = kNoMemory;
  return nullptr;
}

}  // namespace

std::unique_ptr<Codec> MakeCodec(Compression compression, std::string& reason) {
  switch (compression) {
    case Compression::Gzip: return Made<GzipCodec>(reason);
    case Compression::Bzip2: return Made<Bzip2Codec>(reason);
    case Compression::Xz: return Made<XzCodec>(reason);
    case Compression::Zstd: return Made<ZstdCodec>(reason);
    case Compression::None: break;
  }
  reason = "not a compressed format";
  return nullptr;
}

}  // namespace tessaline
