#include "platform/file_system.h"

#include <algorithm>
#include <utility>

#include "platform/utf8.h"

namespace tessaline {
namespace {

// The next character of a UTF-8 name. A byte that doesn't start a well-formed
// sequence stands for itself as U+DC80..U+DCFF, so every name still has one order.
char32_t NextCharacter(std::string_view text, std::size_t& i) {
  char32_t cp = 0;
  const std::size_t length = DecodeUtf8(text, i, cp);
  if (length == 0) {
    return 0xDC00 + static_cast<unsigned char>(text[i++]);
  }
  i += length;
  return cp;
}

// Upper case for the scripts file names mostly use: Latin, Greek and Cyrillic.
// NTFS orders names by their upper-cased form.
char32_t UpperCase(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    const bool oddIsUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t{1};
    if (oddIsUpper && (c % 2 == 0)) return c - 1;
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 0x20;
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::u32string FoldedCharacters(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) out.push_back(UpperCase(NextCharacter(text, i)));
  return out;
}

// Greedy match with one backtrack point, linear for the usual patterns.
template <typename Text, typename Same>
bool Match(const Text& name, const Text& pattern, Same same) {
  std::size_t n = 0, p = 0;
  std::size_t starP = Text::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starP != Text::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchOnce(std::string_view name, std::string_view pattern) {
  if (IsAscii(name) && IsAscii(pattern)) {
    return Match(name, pattern, [](char a, char b) {
      return UpperCase(static_cast<unsigned char>(a)) == UpperCase(static_cast<unsigned char>(b));
    });
  }
  return Match(FoldedCharacters(name), FoldedCharacters(pattern), [](char32_t a, char32_t b) { return a == b; });
}

}  // namespace

std::string OrderKey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  if (IsAscii(name)) {
    for (const char c : name) key.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c);
    return key;
  }
  for (std::size_t i = 0; i < name.size();) AppendUtf8(key, UpperCase(NextCharacter(name, i)));
  return key;
}

namespace {

bool ComesFirst(const std::string& keyA, std::string_view a, const std::string& keyB, std::string_view b) {
  if (keyA != keyB) return keyA < keyB;
  return a < b;
}

}  // namespace

bool NameComesFirst(std::string_view a, std::string_view b) { return ComesFirst(OrderKey(a), a, OrderKey(b), b); }

void SortAsListed(std::vector<DirectoryEntry>& entries) {
  // Keys are made once per name; comparing them is then a plain byte comparison.
  std::vector<std::pair<std::string, DirectoryEntry>> keyed;
  keyed.reserve(entries.size());
  for (DirectoryEntry& entry : entries) {
    std::string key = OrderKey(entry.Name);
    keyed.emplace_back(std::move(key), std::move(entry));
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return ComesFirst(a.first, a.second.Name, b.first, b.second.Name);
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = std::move(keyed[i].second);
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  if (MatchOnce(name, pattern)) return true;
  // ".*" at the end stands for "any extension, or none".
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         MatchOnce(name, pattern.substr(0, pattern.size() - 2));
}

}  // namespace tessaline
