#include "conversion/result_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>

#include "conversion/temporary_name.h"
#include "conversion/write_behind.h"
#include "platform/code_page.h"
#include "platform/windows1252.h"

namespace tessaline {
namespace {

// A code page number that stands for UTF-8 (Windows' own for it).
constexpr unsigned kUtf8CodePage = 65001;
constexpr std::size_t kBufferSize = 1 << 20;
// A result this big is written behind (see FlushBuffer); a smaller one is not worth
// a thread.
constexpr std::size_t kWriteBehindFrom = 4 << 20;
constexpr std::size_t kNameMax = 255;
constexpr std::string_view kTemporaryMark = ".tessaline-";
constexpr int kSuffixLength = 6;

}  // namespace

std::string TemporaryPrefix(const std::string& path, std::string_view separators) {
  const auto cut = path.find_last_of(separators);
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  const std::size_t room = kNameMax - 1 - kTemporaryMark.size() - kSuffixLength;
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return folder + "." + name + std::string(kTemporaryMark);
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 engine([] {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ now ^
           (static_cast<std::uint64_t>(std::hash<std::thread::id>()(std::this_thread::get_id())) << 16);
  }());
  std::string suffix(kSuffixLength, 'X');
  for (char& c : suffix) c = kLetters[engine() % (sizeof kLetters - 1)];
  return suffix;
}

TextEncoder::TextEncoder(OutputEncoding encoding)
    : encoding_(encoding),
      codePage_(encoding == OutputEncoding::Utf8          ? kUtf8CodePage
                : encoding == OutputEncoding::Windows1252 ? kWindows1252
                                                          : AnsiCodePage()) {
  // A system set to UTF-8 as its code page gets UTF-8.
  if (codePage_ == kUtf8CodePage) encoding_ = OutputEncoding::Utf8;
}

TextEncoder TextEncoder::ForCodePage(unsigned codePage) {
  return TextEncoder(codePage == kUtf8CodePage ? OutputEncoding::Utf8 : OutputEncoding::SystemCodePage, codePage);
}

bool TextEncoder::Encode(std::string_view utf8, std::string& out) {
  if (encoding_ == OutputEncoding::Utf8) {
    out.append(utf8);
    return true;
  }
  if (codePage_ != kWindows1252) return EncodeInCodePage(utf8, out);
  // Windows-1252 is never longer than UTF-8. ASCII, the bulk of any result, is copied
  // eight bytes at a time; the rest goes through the code page table.
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char* to = out.data() + start;
  const char* from = utf8.data();
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, from + i, 8);
      if ((word & 0x8080808080808080ULL) != 0) break;
      std::memcpy(to, from + i, 8);
      to += 8;
      i += 8;
    }
    while (i < n && static_cast<unsigned char>(from[i]) < 0x80) *to++ = from[i++];
    if (i >= n) break;
    // Two- and three-byte characters are decoded here; Latin-1 letters map to
    // themselves. Anything else, and every failure, goes through the library routine.
    const auto b0 = static_cast<unsigned char>(from[i]);
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && (static_cast<unsigned char>(from[i + 1]) & 0xC0) == 0x80) {
      const char32_t cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | (static_cast<unsigned char>(from[i + 1]) & 0x3F);
      const int byte = cp >= 0xA0 && cp <= 0xFF ? static_cast<int>(cp) : Windows1252FromCodePoint(cp);
      if (byte >= 0) {
        *to++ = static_cast<char>(byte);
        i += 2;
        continue;
      }
    } else if (b0 >= 0xE0 && b0 <= 0xEF && i + 2 < n &&
               (static_cast<unsigned char>(from[i + 1]) & 0xC0) == 0x80 &&
               (static_cast<unsigned char>(from[i + 2]) & 0xC0) == 0x80) {
      const char32_t cp = (static_cast<char32_t>(b0 & 0x0F) << 12) |
                          (static_cast<char32_t>(static_cast<unsigned char>(from[i + 1]) & 0x3F) << 6) |
                          (static_cast<unsigned char>(from[i + 2]) & 0x3F);
      const int byte = cp >= 0x800 ? Windows1252FromCodePoint(cp) : -1;
      if (byte >= 0) {
        *to++ = static_cast<char>(byte);
        i += 3;
        continue;
      }
    }
    std::size_t end = i + 1;
    while (end < n && (static_cast<unsigned char>(from[end]) & 0xC0) == 0x80) ++end;
    scratch_.clear();
    EncodingFailure failure;
    if (!Utf8ToWindows1252(utf8.substr(i, end - i), scratch_, &failure)) {
      failedCharacter_ = failure.character;
      failedLineInPiece_ = static_cast<long>(std::count(from, from + i + failure.offset, '\n'));
      out.resize(static_cast<std::size_t>(to - out.data()));
      return false;
    }
    std::memcpy(to, scratch_.data(), scratch_.size());
    to += scratch_.size();
    i = end;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return true;
}

// Another system code page than 1252 (Windows only): the system's own table.
bool TextEncoder::EncodeInCodePage(std::string_view utf8, std::string& out) {
  EncodingFailure failure;
  if (Utf8ToCodePage(codePage_, utf8, out, &failure)) return true;
  failedCharacter_ = failure.character;
  failedLineInPiece_ = static_cast<long>(std::count(utf8.begin(), utf8.begin() + failure.offset, '\n'));
  return false;
}

std::string TextEncoder::FailureReason(long linesBefore) const {
  return "line " + std::to_string(linesBefore + failedLineInPiece_ + 1) + " of the result holds the character " +
         DescribeCharacter(failedCharacter_) + ", which " + CodePageName(codePage_) + " cannot represent";
}

void EncodingStringSink::Write(std::string_view utf8) {
  if (failed_) return;
  const std::size_t before = text_.size();
  if (!encoder_.Encode(utf8, text_)) {
    failed_ = true;
    reason_ = encoder_.FailureReason(static_cast<long>(std::count(text_.begin(), text_.begin() + before, '\n')));
  }
}

ResultWriter::ResultWriter(std::string path, OutputEncoding encoding, std::optional<FileIdentity> input,
                           TemporaryKind kind)
    : path_(std::move(path)), encoder_(encoding), input_(input), kind_(kind) {}

ResultWriter::~ResultWriter() {
  if (!committed_) Abandon();
}

bool ResultWriter::WriteAll(const char* data, std::size_t size) {
  std::string failure = WriteOut(data, size);
  if (failure.empty()) return true;
  Fail(std::move(failure));
  return false;
}

void ResultWriter::Write(std::string_view utf8) {
  if (failed_ || committed_) return;
  if (fd_ == kNoFile) {
    Fail("the result file is not open");
    return;
  }
  // UTF-8 needs no conversion: big pieces go straight to the file.
  if (!writeBehind_ && encoder_.Encoding() == OutputEncoding::Utf8 && buffer_.empty() &&
      utf8.size() >= kBufferSize / 4) {
    WriteAll(utf8.data(), utf8.size());
    return;
  }
  const std::size_t before = buffer_.size();
  if (!encoder_.Encode(utf8, buffer_)) {
    if (!FinishWriteBehind()) return;
    const long lines = LinesWritten() + static_cast<long>(std::count(buffer_.begin(), buffer_.begin() + before, '\n'));
    Fail(encoder_.FailureReason(lines));
    return;
  }
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

// Once the result is big, full buffers are written on a thread of their own: the copy
// into the system's cache then overlaps with making the next buffer.
bool ResultWriter::FlushBuffer() {
  if (!writeBehind_ && written_ >= kWriteBehindFrom) {
    writeBehind_ = std::make_unique<WriteBehind>(
        [this](std::string_view piece) { return WriteOut(piece.data(), piece.size()); });
  }
  if (writeBehind_) {
    std::string failure = writeBehind_->Hand(buffer_);
    if (failure.empty()) return true;
    Fail(std::move(failure));
    return false;
  }
  const bool ok = WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

bool ResultWriter::FinishWrites() { return FlushBuffer() && FinishWriteBehind(); }

bool ResultWriter::FinishWriteBehind() {
  if (!writeBehind_) return true;
  std::string failure = writeBehind_->Finish();
  writeBehind_.reset();
  if (failure.empty()) return true;
  Fail(std::move(failure));
  return false;
}

void ResultWriter::Fail(std::string reason) {
  if (failed_) return;
  // The thread may be writing still; the file is let go only after it.
  writeBehind_.reset();
  failed_ = true;
  reason_ = std::move(reason);
  // Nothing more will be kept: free the disk space at once.
  Abandon();
}

WriteResult WriteTextFile(std::string_view text, const std::string& path, OutputEncoding encoding) {
  ResultWriter writer(path, encoding);
  if (writer.Open()) {
    writer.Write(text);
    writer.Commit();
  }
  if (writer.Failed()) return {false, writer.Reason()};
  return {};
}

}  // namespace tessaline
