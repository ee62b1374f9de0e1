// The file-system queries the file list relies on: attribute bits, the existence
// tests, the folder listing in the order Windows returns names, and Windows wildcard
// patterns. Native on Windows; on Linux each has the Windows meaning carried over
// (file_system_posix.cpp says how). Paths are UTF-8 on both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_traits.h"

namespace tessaline {

// Attribute bits with the Windows values; on Linux in brackets.
inline constexpr unsigned kAttributeReadOnly = 1;         // (no write permission for the owner)
inline constexpr unsigned kAttributeHidden = 2;           // (the name starts with ".")
inline constexpr unsigned kAttributeSystem = 4;           // (never set)
inline constexpr unsigned kAttributeDirectory = 16;       // (a folder)
inline constexpr unsigned kAttributeArchive = 32;         // (a regular file)
inline constexpr unsigned kAttributeReparsePoint = 1024;  // (a symbolic link)

// Whether only a name that starts with "." can be hidden (kOnlyDotFilesCanBeHidden)
// is in platform_traits.h.

// The attributes of a path, only the bits above. On Windows as the file system keeps
// them. On Linux the link bit comes from the path itself, everything else from what
// it points to (from the link itself when the target is missing). Empty when the
// path can't be examined at all.
std::optional<unsigned> GetFileAttributes(const std::string& path);

// True when the path's status (and so its modification time) can be read: files
// and folders alike, symbolic links followed.
bool FileExists(const std::string& path);

// The size in bytes of a regular file (links followed); empty for anything else.
std::optional<std::uintmax_t> RegularFileSize(const std::string& path);

// True when the path names an existing regular file: on Windows, when it opens as
// an existing file with no access asked and read and write shared (a folder does
// not); on Linux, links followed.
bool IsRegularFile(const std::string& path);

// True when the path names a root folder: "/" on Linux; a drive root ("C:\") or a
// network share's root ("\\server\share\") on Windows.
bool IsRootFolder(const std::string& path);

// Paths that folder scans skip: 260 UTF-16 characters or more on Windows, PATH_MAX
// bytes or more on Linux.
bool IsPathTooLong(std::string_view path);

// The runtime's error numbers for the two listing failures that callers treat apart.
inline constexpr int kErrorPermissionDenied = 70;
inline constexpr int kErrorPathNotFound = 76;

enum class EntryType { Directory, RegularFile, SymbolicLink, Other, Unknown };

struct DirectoryEntry {
  std::string Name;
  EntryType Type = EntryType::Unknown;  // as the listing reports it, links not followed
};

enum class ListingStatus { Ok, PermissionDenied, NotFound, Failed };

struct DirectoryListing {
  ListingStatus Status = ListingStatus::Ok;
  int ErrorNumber = 0;      // 70, 76, or the system's errno for other failures
  std::string Description;  // empty when the listing succeeded
  // Sorted as Windows returns names; on a failure, the entries read before it.
  std::vector<DirectoryEntry> Entries;
};

// Every entry of a folder except "." and "..", in listing order: names sorted as
// NTFS keeps them, on every file system, so that scans are deterministic.
DirectoryListing ListDirectory(const std::string& folder);

// The key that orders names in a listing: the upper-cased name, UTF-8 encoded, so
// that comparing keys byte by byte compares the upper-cased characters by code.
std::string OrderKey(std::string_view name);

// A new private folder for temporary files in the system's temporary folder; empty
// when none could be made.
std::string MakeTemporaryFolder(std::string_view prefix);

// Removes a file; false when it could not be removed.
bool RemoveFile(const std::string& path);

// True when a comes before b in a folder listing: names compared case-insensitively
// (upper-cased, as NTFS orders them), then byte by byte so the order is total. The
// rule on its own, for one pair; listings sort by it with SortAsListed.
bool NameComesFirst(std::string_view a, std::string_view b);

// Puts a folder's entries in listing order (each name's key made once); both
// platforms' ListDirectory end with it.
void SortAsListed(std::vector<DirectoryEntry>& entries);

// Windows wildcard match, case-insensitive: "*" any run, "?" exactly one character,
// and a trailing ".*" also matches a name without that extension, so "*.*" matches
// every name. There are no short 8.3 aliases to match through.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace tessaline
