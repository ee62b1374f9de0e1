// Compressed input: gzip, bzip2, xz and zstd, recognised by their first bytes and
// decompressed as a stream, a piece at a time, so that memory stays the same whatever
// the file inflates to.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tessaline {

enum class Compression { None, Gzip, Bzip2, Xz, Zstd };

// How many first bytes DetectCompression needs to tell every format apart.
inline constexpr std::size_t kCompressionMagicSize = 6;

// The format whose magic bytes head starts with; None for anything else (an XML
// document starts with "<", a byte-order mark or white space, never with these).
Compression DetectCompression(std::string_view head);

// "gzip", "bzip2", "xz" or "zstd": the name errors start with.
const char* CompressionName(Compression compression);

// The length of a compression suffix (".gz", ".bz2", ".xz", ".zst", in any case) that
// name ends with and that leaves something before it; 0 when there is none.
std::size_t CompressionSuffixLength(std::string_view name);

// One format's library, driven piece by piece: the file pair decompressor_FORMAT.cpp.
class Codec {
 public:
  enum class Step { Going, MemberEnd, Failed };
  virtual ~Codec() = default;
  // Decompresses from in into [out, outEnd), advancing both as far as the library
  // went. MemberEnd: one complete stream (a gzip member, a zstd frame) ended there.
  // Failed: reason is set.
  virtual Step Run(std::string_view& in, char*& out, char* outEnd, std::string& reason) = 0;
  // Makes ready for a further member after MemberEnd. False with reason set when not.
  virtual bool Restart(std::string& reason) = 0;
};

// The codec of one format; null when this build has none for it (reason then says so).
std::unique_ptr<Codec> MakeCodec(Compression compression, std::string& reason);

// A compressed stream of one or more concatenated members (as `cat a.gz b.gz` makes,
// or pbzip2 writes) decompressed into the caller's buffers.
class Decompressor {
 public:
  explicit Decompressor(Compression compression);
  // False when the codec couldn't be made (Reason() tells why).
  bool Ready() const { return codec_ != nullptr; }

  // Decompresses from in into [out, outEnd), advancing both, until out is full or in
  // is used up (and whatever the codec still holds is out, when in is empty). False
  // on corrupt data, with Reason() set.
  bool Decompress(std::string_view& in, char*& out, char* outEnd);
  // The input has ended: false, with Reason() set, unless it ended between members.
  bool Finish();

  // "FORMAT: WHAT", e.g. "xz: compressed data is corrupt".
  const std::string& Reason() const { return reason_; }

 private:
  bool Fail(const std::string& what);

  Compression compression_;
  std::unique_ptr<Codec> codec_;
  bool betweenMembers_ = false;  // the last member ended and no other has begun
  std::string reason_;
};

}  // namespace tessaline
