#include "conversion/result_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "conversion/temporary_name.h"

namespace tessaline {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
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

ResultWriter::ResultWriter(std::string path, OutputEncoding encoding, std::optional<FileIdentity> input,
                           TemporaryKind kind)
    : path_(std::move(path)), encoder_(encoding), input_(input), kind_(kind) {}

ResultWriter::~ResultWriter() {
  if (!committed_) Abandon();
}

void ResultWriter::Write(std::string_view utf8) {
  if (failed_ || committed_) return;
  if (fd_ == kNoFile) {
    Fail("the result file is not open");
    return;
  }
  // UTF-8 needs no conversion: big pieces go straight to the file.
  if (encoder_.Encoding() == OutputEncoding::Utf8 && buffer_.empty() && utf8.size() >= kBufferSize / 4) {
    WriteAll(utf8.data(), utf8.size());
    return;
  }
  const std::size_t before = buffer_.size();
  if (!encoder_.Encode(utf8, buffer_)) {
    const long lines = LinesWritten() + static_cast<long>(std::count(buffer_.begin(), buffer_.begin() + before, '\n'));
    Fail(encoder_.FailureReason(lines));
    return;
  }
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

bool ResultWriter::FlushBuffer() {
  const bool ok = WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

void ResultWriter::Fail(std::string reason) {
  if (failed_) return;
  failed_ = true;
  reason_ = std::move(reason);
  // Nothing more will be kept: free the disk space at once.
  Abandon();
}

}  // namespace tessaline
