/*
 * Builds hidden temporary names beside a result and creates a file under one. TemporaryPrefix
 * gives the folder, a dot, the name and the mark; RandomSuffix adds six characters;
 * MakeWithFreshName retries new suffixes through the caller's make until it reports Made or
 * Failed.
 */
#include "conversion/temporary_name.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>

namespace tessaline {
namespace {

constexpr std::size_t kNameMax = 255;
constexpr std::string_view kTemporaryMark = ".tessaline-";
constexpr int kSuffixLength = 6;
// Fresh names tried before the folder is taken to be full of them.
constexpr int kAttempts = 100;

}  // namespace

std::string TemporaryPrefix(const std::string& path, std::string_view separators) {
  const auto cut = path.find_last_of(separators);
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  // The leading dot, the 11-byte mark and the 6-byte suffix leave 255 - 1 - 11 - 6 = 237 bytes for
  // the name.
  const std::size_t room = kNameMax - 1 - kTemporaryMark.size() - kSuffixLength;
  if (name.size() > room) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx), so a multibyte character is dropped
    // whole instead of split.
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return folder + "." + name + std::string(kTemporaryMark);
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Each thread seeds its own engine once, from random_device, the steady clock and the thread id.
  thread_local std::mt19937_64 engine([] {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ now ^
           (static_cast<std::uint64_t>(std::hash<std::thread::id>()(std::this_thread::get_id())) << 16);
  }());
  std::string suffix(kSuffixLength, 'X');
  // Subtracting one leaves out the terminating NUL, so each character is one of 62.
  for (char& c : suffix) c = kLetters[engine() % (sizeof kLetters - 1)];
  return suffix;
}

std::optional<std::string> MakeWithFreshName(const std::string& prefix,
                                             const std::function<NameAttempt(const std::string&)>& make) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = prefix + RandomSuffix();
    const NameAttempt result = make(candidate);
    if (result == NameAttempt::Made) return candidate;
    // Taken falls through to another try with a new suffix.
    if (result == NameAttempt::Failed) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tessaline
