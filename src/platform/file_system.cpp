#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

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
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
  return Match(FoldedCharacters(name), FoldedCharacters(pattern),
               [](char32_t a, char32_t b) { return a == b; });
}

EntryType TypeOf(unsigned char dType) {
  switch (dType) {
    case DT_DIR: return EntryType::Directory;
    case DT_REG: return EntryType::RegularFile;
    case DT_LNK: return EntryType::SymbolicLink;
    case DT_UNKNOWN: return EntryType::Unknown;
    default: return EntryType::Other;
  }
}

void SetFailure(DirectoryListing& listing, int error) {
  if (error == EACCES || error == EPERM) {
    listing.status = ListingStatus::PermissionDenied;
    listing.errorNumber = kErrorPermissionDenied;
    listing.description = "Permission denied";
  } else if (error == ENOENT || error == ENOTDIR) {
    listing.status = ListingStatus::NotFound;
    listing.errorNumber = kErrorPathNotFound;
    listing.description = "Path not found";
  } else {
    listing.status = ListingStatus::Failed;
    listing.errorNumber = error;
    listing.description = std::strerror(error);
  }
}

// The upper-cased name, UTF-8 encoded: comparing keys byte by byte compares the
// upper-cased characters by code, since UTF-8 keeps the order of code points.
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

// The last path component, trailing separators ignored.
std::string_view LastName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<unsigned> GetFileAttributes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // Folder entries end in a separator, which would make lstat follow a link; such a
  // path must name a folder, and its link bit is read without the separator.
  std::string own = path;
  struct stat followed {};
  const bool followedOk = ::stat(path.c_str(), &followed) == 0;
  if (own.size() > 1 && own.back() == '/') {
    if (!followedOk) return std::nullopt;
    while (own.size() > 1 && own.back() == '/') own.pop_back();
  }
  struct stat info {};
  if (::lstat(own.c_str(), &info) != 0) return std::nullopt;
  unsigned attributes = 0;
  struct stat target = info;
  if (S_ISLNK(info.st_mode)) {
    attributes |= kAttributeReparsePoint;
    if (followedOk) target = followed;
  }
  if (S_ISDIR(target.st_mode)) attributes |= kAttributeDirectory;
  if (S_ISREG(target.st_mode)) attributes |= kAttributeArchive;
  if ((target.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  const std::string_view name = LastName(path);
  if (!name.empty() && name.front() == '.' && name != "." && name != "..") {
    attributes |= kAttributeHidden;
  }
  return attributes;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

std::optional<std::uintmax_t> RegularFileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uintmax_t>(info.st_size);
}

bool IsRootFolder(const std::string& path) {
  struct stat info {};
  struct stat root {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && ::stat("/", &root) == 0 &&
         info.st_dev == root.st_dev && info.st_ino == root.st_ino;
}

bool IsPathTooLong(std::string_view path) { return path.size() >= PATH_MAX; }

DirectoryListing ListDirectory(const std::string& folder) {
  DirectoryListing listing;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    SetFailure(listing, errno);
    return listing;
  }
  std::vector<std::pair<std::string, DirectoryEntry>> keyed;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) SetFailure(listing, errno);
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    keyed.emplace_back(OrderKey(name), DirectoryEntry{std::string(name), TypeOf(entry->d_type)});
  }
  ::closedir(dir);
  // Keys are made once per name; comparing them is then a plain byte comparison.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second.name < b.second.name;
  });
  listing.entries.reserve(keyed.size());
  for (auto& item : keyed) listing.entries.push_back(std::move(item.second));
  return listing;
}

bool NameComesFirst(std::string_view a, std::string_view b) {
  const std::string keyA = OrderKey(a);
  const std::string keyB = OrderKey(b);
  if (keyA != keyB) return keyA < keyB;
  return a < b;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  if (MatchOnce(name, pattern)) return true;
  // ".*" at the end stands for "any extension, or none".
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         MatchOnce(name, pattern.substr(0, pattern.size() - 2));
}

}  // namespace tessaline
