#include "platform/file_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_identity.h"
#include "platform/path_helpers.h"

namespace tessaline {
namespace {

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
    listing.Status = ListingStatus::PermissionDenied;
    listing.ErrorNumber = kErrorPermissionDenied;
    listing.Description = "Permission denied";
  } else if (error == ENOENT || error == ENOTDIR) {
    listing.Status = ListingStatus::NotFound;
    listing.ErrorNumber = kErrorPathNotFound;
    listing.Description = "Path not found";
  } else {
    listing.Status = ListingStatus::Failed;
    listing.ErrorNumber = error;
    listing.Description = std::strerror(error);
  }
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

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<FileIdentity> GetFileIdentity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileIdentity> GetFolderIdentity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::string MakeTemporaryFolder(std::string_view prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + std::string(prefix) + ".XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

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
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) SetFailure(listing, errno);
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    listing.Entries.push_back(DirectoryEntry{std::string(name), TypeOf(entry->d_type)});
  }
  ::closedir(dir);
  SortAsListed(listing.Entries);
  return listing;
}

}  // namespace tessaline
