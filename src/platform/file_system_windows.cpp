#include "platform/file_system.h"

#include <windows.h>
// Ours is the one declared in file_system.h, not the API macro of the same name.
#undef GetFileAttributes

#include <random>

#include "platform/file_identity.h"
#include "platform/path_helpers.h"
#include "platform/windows_text.h"

namespace tessaline {
namespace {

// The attribute bits the scan rules know; the others (not content indexed,
// compressed, offline and so on) would only break their exact sums.
constexpr DWORD kKnownAttributes = kAttributeReadOnly | kAttributeHidden | kAttributeSystem |
                                   kAttributeDirectory | kAttributeArchive | kAttributeReparsePoint;
constexpr std::size_t kMaxPath = 260;

// A handle for reading a file's information only: no access asked, everything
// shared, folders too, links followed.
HANDLE OpenForInformation(const std::string& path) {
  return ::CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool ReadInformation(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  if (path.empty()) return false;
  const HANDLE file = OpenForInformation(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  return ok;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

void SetFailure(DirectoryListing& listing, DWORD error) {
  if (error == ERROR_ACCESS_DENIED) {
    listing.Status = ListingStatus::PermissionDenied;
    listing.ErrorNumber = kErrorPermissionDenied;
    listing.Description = "Permission denied";
  } else if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME ||
             error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME || error == ERROR_INVALID_DRIVE) {
    listing.Status = ListingStatus::NotFound;
    listing.ErrorNumber = kErrorPathNotFound;
    listing.Description = "Path not found";
  } else {
    listing.Status = ListingStatus::Failed;
    listing.ErrorNumber = static_cast<int>(error);
    listing.Description = ErrorText(error);
  }
}

EntryType TypeOf(const WIN32_FIND_DATAW& data) {
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryType::SymbolicLink;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return EntryType::Directory;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return EntryType::Other;
  return EntryType::RegularFile;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<unsigned> GetFileAttributes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return static_cast<unsigned>(attributes & kKnownAttributes);
}

bool FileExists(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return !path.empty() && ::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

// As the file-list rules ask: an existing file opens with no access asked and read
// and write shared; a folder, a missing path or a file locked against both doesn't.
bool IsRegularFile(const std::string& path) {
  if (path.empty()) return false;
  const HANDLE file = ::CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

std::optional<std::uintmax_t> RegularFileSize(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!ReadInformation(path, info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

std::optional<FileIdentity> GetFileIdentity(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!ReadInformation(path, info)) return std::nullopt;
  return IdentityOf(info);
}

std::optional<FileIdentity> GetFolderIdentity(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!ReadInformation(path, info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::nullopt;
  }
  return IdentityOf(info);
}

// A drive root ("C:\") or the root of a network share ("\\server\share\"), however
// spelt ("C:", "C:/", "\\?\C:\", "C:\data\..").
bool IsRootFolder(const std::string& path) {
  if (path.empty() || !FolderExists(path)) return false;
  const std::optional<std::wstring> fullName = FullPathName(WidePath(path));
  if (!fullName) return false;
  std::wstring full = *fullName;
  if (full.rfind(LR"(\\?\UNC\)", 0) == 0) full = LR"(\\)" + full.substr(8);
  if (full.rfind(LR"(\\?\)", 0) == 0) full = full.substr(4);
  while (full.size() > 2 && IsSeparator(full.back())) full.pop_back();
  if (full.size() == 2 && full[1] == L':') return true;
  if (full.size() > 2 && IsSeparator(full[0]) && IsSeparator(full[1])) {
    // "\\server\share": exactly two names after the leading pair.
    const std::size_t server = full.find_first_of(L"\\/", 2);
    return server != std::wstring::npos && server > 2 &&
           full.find_first_of(L"\\/", server + 1) == std::wstring::npos;
  }
  return false;
}

bool IsPathTooLong(std::string_view path) {
  // UTF-16 units: one per UTF-8 lead byte, two for a four-byte sequence.
  std::size_t units = 0;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units >= kMaxPath;
}

DirectoryListing ListDirectory(const std::string& folder) {
  DirectoryListing listing;
  std::wstring pattern = WidePath(folder);
  if (pattern.empty() || !IsSeparator(pattern.back())) pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A folder with no entry at all (a drive root can be one) is no failure.
    if (error != ERROR_FILE_NOT_FOUND) SetFailure(listing, error);
    return listing;
  }
  do {
    const std::wstring_view wide = data.cFileName;
    if (wide == L"." || wide == L"..") continue;
    listing.Entries.push_back(DirectoryEntry{Narrow(wide), TypeOf(data)});
  } while (::FindNextFileW(find, &data));
  const DWORD error = ::GetLastError();
  ::FindClose(find);
  if (error != ERROR_NO_MORE_FILES) SetFailure(listing, error);
  // NTFS keeps names in this order; other file systems (FAT, network shares) list
  // them as they were made, so the order is made here for every one of them.
  SortAsListed(listing.Entries);
  return listing;
}

std::string MakeTemporaryFolder(std::string_view prefix) {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
  if (length == 0 || length > MAX_PATH) return {};
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = Narrow(std::wstring_view(base, length)) + std::string(prefix) + "." +
                             std::to_string(device() % 1000000000u);
    if (::CreateDirectoryW(WidePath(path).c_str(), nullptr)) return path;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

bool RemoveFile(const std::string& path) { return ::DeleteFileW(WidePath(path).c_str()) != 0; }

}  // namespace tessaline
