#include "conversion/decompressor.h"

#include <array>
#include <cctype>

namespace tessaline {
namespace {

struct Format {
  tessaline::Compression Compression;
  const char* Name;
  std::string_view Magic;
  const char* Suffix;
};

using namespace std::string_view_literals;
constexpr std::array kFormats = {
    Format{Compression::Gzip, "gzip", "\x1f\x8b"sv, ".gz"},
    Format{Compression::Bzip2, "bzip2", "BZh"sv, ".bz2"},
    Format{Compression::Xz, "xz",
           "\xfd"
           "7zXZ\0"sv,
           ".xz"},
    Format{Compression::Zstd, "zstd", "\x28\xb5\x2f\xfd"sv, ".zst"},
};

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != end[i]) return false;
  }
  return true;
}

}  // namespace

Compression DetectCompression(std::string_view head) {
  for (const Format& format : kFormats) {
    if (!head.starts_with(format.Magic)) continue;
    // bzip2 names its block size after "BZh": one digit, 1 to 9.
    if (format.Compression == Compression::Bzip2 && (head.size() < 4 || head[3] < '1' || head[3] > '9')) continue;
    return format.Compression;
  }
  return Compression::None;
}

const char* CompressionName(Compression compression) {
  for (const Format& format : kFormats) {
    if (format.Compression == compression) return format.Name;
  }
  return "none";
}

std::size_t CompressionSuffixLength(std::string_view name) {
  for (const Format& format : kFormats) {
    const std::string_view suffix = format.Suffix;
    if (name.size() > suffix.size() && EndsWithIgnoringCase(name, suffix)) return suffix.size();
  }
  return 0;
}

Decompressor::Decompressor(Compression compression) : compression_(compression) {
  std::string reason;
  codec_ = MakeCodec(compression, reason);
  if (codec_ == nullptr) Fail(reason);
}

bool Decompressor::Fail(const std::string& what) {
  reason_ = std::string(CompressionName(compression_)) + ": " + what;
  return false;
}

bool Decompressor::Decompress(std::string_view& in, char*& out, char* outEnd) {
  std::string reason;
  while (out < outEnd) {
    if (betweenMembers_) {
      // Another member follows the one that ended.
      if (in.empty()) return true;
      if (!codec_->Restart(reason)) return Fail(reason);
      betweenMembers_ = false;
    }
    const std::size_t inBefore = in.size();
    const char* outBefore = out;
    switch (codec_->Run(in, out, outEnd, reason)) {
      case Codec::Step::Failed: return Fail(reason);
      case Codec::Step::MemberEnd: betweenMembers_ = true; continue;
      case Codec::Step::Going: break;
    }
    // Nothing moved: the codec waits for input, or has nothing left to give.
    if (in.size() == inBefore && out == outBefore) {
      if (in.empty()) return true;
      return Fail("compressed data is corrupt");
    }
  }
  return true;
}

bool Decompressor::Finish() {
  if (betweenMembers_) return true;
  return Fail("unexpected end of data");
}

}  // namespace tessaline
