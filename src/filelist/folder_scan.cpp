#include "filelist/folder_scan.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/code_page.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"
#include "platform/path_helpers.h"
#include "platform/windows1252.h"

namespace tessaline {
namespace {

// Exact attribute sums the folder rule refuses: hidden system folders, and those
// that are also junctions.
constexpr unsigned kHiddenSystemFolder = kAttributeDirectory + kAttributeSystem + kAttributeHidden;
constexpr unsigned kHiddenSystemJunction = kHiddenSystemFolder + kAttributeReparsePoint;
// A file whose attributes are exactly these is left out of a scan.
constexpr unsigned kHiddenArchiveFile = kAttributeHidden + kAttributeArchive;
// Windows' limit on a sub-folder name, kept as written; Linux names are shorter.
constexpr std::size_t kMaxSubFolderName = 260;

const std::string kEmptyName;

char Separator() { return PathSeparator(kNativeStyle); }

std::string WithSeparator(const std::string& folder) {
  if (!folder.empty() && folder.back() == Separator()) return folder;
  return folder + Separator();
}

std::size_t CharacterCount(const std::string& name) {
  return static_cast<std::size_t>(std::count_if(
      name.begin(), name.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool FolderRuleHolds(const std::string& entry) {
  const unsigned attributes = GetFileAttributes(entry).value_or(0);
  if (attributes != kHiddenSystemFolder && attributes != kHiddenSystemJunction) return true;
  return IsRootFolder(entry);
}

// The listings the collector made, by folder entry, so that a scan reads each
// folder once.
using ListingCache = std::unordered_map<std::string, DirectoryListing>;

// One collection: the folders it has taken in, so a folder reached again through a
// symbolic link is not entered twice and link loops end.
class Collector {
 public:
  Collector(const PumpMessages& pump, const ReportFailure& report, const ReportUnlistedFolder& reportUnlisted,
            ListingCache* cache)
      : pump_(pump), report_(report), reportUnlisted_(reportUnlisted), cache_(cache) {}

  void Remember(const std::string& folder) {
    if (const auto identity = GetFileIdentity(folder)) seen_.insert(*identity);
  }

  // Examines every entry of list and returns the admitted sub-folders found, in
  // order. An entry whose sub-folders can't be listed (permission denied, not
  // found) is removed from list.
  FolderList Examine(FolderList& list) {
    FolderList found;
    const FolderList entries = list;
    for (const std::string& entry : entries) {
      if (!FolderExists(entry)) continue;
      if (IsPathTooLong(entry)) continue;
      Pump();
      if (!FolderRuleHolds(entry)) continue;
      DirectoryListing listing = ListDirectory(entry);
      for (const DirectoryEntry& child : listing.Entries) {
        if (child.Type != EntryType::Directory && child.Type != EntryType::SymbolicLink &&
            child.Type != EntryType::Unknown) {
          continue;
        }
        const std::string path = entry + child.Name;
        const auto identity = GetFolderIdentity(path);
        if (!identity) continue;
        Pump();
        if (!NameAccepted(child.Name)) continue;
        if (!seen_.insert(*identity).second) continue;
        found.push_back(path + Separator());
      }
      if (listing.Status == ListingStatus::PermissionDenied || listing.Status == ListingStatus::NotFound) {
        const auto first = std::find(list.begin(), list.end(), entry);
        if (first != list.end()) list.erase(first);
        if (reportUnlisted_) reportUnlisted_(entry, listing.Description);
      } else if (listing.Status == ListingStatus::Failed) {
        if (report_) report_(kStepListSubFolders, listing.Description);
      } else if (cache_ != nullptr) {
        cache_->insert_or_assign(entry, std::move(listing));
      }
    }
    return found;
  }

  // The entries of list that still exist and pass the folder rule.
  FolderList Admitted(const FolderList& list) {
    FolderList admitted;
    for (const std::string& entry : list) {
      if (!FolderExists(entry)) continue;
      Pump();
      if (FolderRuleHolds(entry)) admitted.push_back(entry);
    }
    return admitted;
  }

 private:
  static bool NameAccepted(const std::string& name) {
    return CharacterCount(name) < kMaxSubFolderName && !HasOddCharacters(name) &&
           name.find('?') == std::string::npos && name != "." && name != "..";
  }

  void Pump() const {
    if (pump_) pump_();
  }

  const PumpMessages& pump_;
  const ReportFailure& report_;
  const ReportUnlistedFolder& reportUnlisted_;
  ListingCache* cache_;
  std::set<FileIdentity> seen_;
};

// The names of a listing that match pattern and are existing files. The listing's
// own entry types answer the existence test for plain files and folders; links and
// unknown types are looked up.
FileNameArray MatchingFiles(const std::string& folder, std::vector<DirectoryEntry>& entries,
                            const std::string& pattern) {
  std::vector<std::string> names;
  for (DirectoryEntry& entry : entries) {
    if (!MatchesWildcard(entry.Name, pattern)) continue;
    // A path the file functions can't take is no file to the program.
    if (IsPathTooLong(folder + entry.Name)) continue;
    const bool existing = entry.Type == EntryType::RegularFile ||
                          ((entry.Type == EntryType::SymbolicLink || entry.Type == EntryType::Unknown) &&
                           IsExistingFile(folder + entry.Name));
    if (existing) names.push_back(std::move(entry.Name));
  }
  return FileNameArray(std::move(names));
}

// The matching files of folder (ending in a separator).
FileListing RetainedFiles(const std::string& folder, const std::string& pattern) {
  FileListing result;
  if (IsPathTooLong(folder)) return result;
  DirectoryListing listing = ListDirectory(folder);
  if (listing.Status == ListingStatus::NotFound) return result;
  if (listing.Status != ListingStatus::Ok) {
    result.Ok = false;
    result.Description = listing.Description;
    return result;
  }
  result.Names = MatchingFiles(folder, listing.Entries, pattern);
  return result;
}

void CollectFolders(FolderList& folders, bool recurse, const PumpMessages& pump, const ReportFailure& report,
                    const ReportUnlistedFolder& reportUnlisted, ListingCache* cache) {
  Collector collector(pump, report, reportUnlisted, cache);
  for (const std::string& entry : folders) collector.Remember(entry);
  // Level k holds the folders k + 1 levels below the given entries. Each level is
  // examined (which may remove entries from the level above), then every level is
  // admitted from the deepest up and appended in order: breadth-first.
  std::vector<FolderList> levels;
  levels.push_back(collector.Examine(folders));
  while (recurse && !levels.back().empty()) {
    FolderList deeper = collector.Examine(levels.back());
    levels.push_back(std::move(deeper));
  }
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    *level = collector.Admitted(*level);
  }
  for (const FolderList& level : levels) folders.insert(folders.end(), level.begin(), level.end());
}

}  // namespace

FileNameArray::FileNameArray(std::vector<std::string> names) : names_(std::move(names)) {}

int FileNameArray::LowerBound() const { return names_.empty() ? 0 : 1; }

int FileNameArray::UpperBound() const { return Count(); }

const std::string& FileNameArray::operator[](int index) const {
  if (index < 1 || index > Count()) return kEmptyName;
  return names_[static_cast<std::size_t>(index - 1)];
}

void GetSubDirectories2016(FolderList& folders, bool recurse, const PumpMessages& pump,
                           const ReportFailure& report, const ReportUnlistedFolder& reportUnlisted) {
  CollectFolders(folders, recurse, pump, report, reportUnlisted, nullptr);
}

FileListing ListFilesWithStatus(const std::string& folder, const std::string& pattern) {
  return RetainedFiles(WithSeparator(folder), pattern);
}

FileNameArray ListFiles(const std::string& folder, const std::string& pattern) {
  return ListFilesWithStatus(folder, pattern).Names;
}

bool IsExistingFile(const std::string& path) { return IsRegularFile(path); }

bool HasOddCharacters(const std::string& name) {
  static const unsigned codePage = AnsiCodePage();
  std::string bytes;
  // A character the code page lacks would come out as "?"; so would bad UTF-8.
  if (!(codePage == kWindows1252 ? Utf8ToWindows1252(name, bytes) : Utf8ToCodePage(codePage, name, bytes))) {
    return true;
  }
  // A double-byte character reads as one negative code.
  const bool doubleByte = codePage != kWindows1252 && IsDoubleByteCodePage(codePage);
  return std::any_of(bytes.begin(), bytes.end(), [doubleByte](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || (code >= 127 && code <= 159) || code == '?' || (doubleByte && code >= 0x80);
  });
}

void ScanFolderTree(const std::string& folder, const std::string& pattern,
                    const std::function<void(const std::string& path)>& add, const PumpMessages& pump,
                    const ReportFailure& report, const ReportFailure& reportListing,
                    const ReportUnlistedFolder& reportUnlisted) {
  FolderList folders{folder + Separator()};
  ListingCache listings;
  CollectFolders(folders, true, pump, report, reportUnlisted, &listings);
  for (const std::string& entry : folders) {
    // A folder the collector listed is not read again; its listing is used once.
    FileListing listing;
    const auto cached = listings.find(entry);
    if (cached != listings.end()) {
      listing.Names = MatchingFiles(entry, cached->second.Entries, pattern);
      listings.erase(cached);
    } else {
      listing = RetainedFiles(entry, pattern);
    }
    if (!listing.Ok) {
      if (reportListing) reportListing(kStepListFolderFiles, listing.Description);
      if (reportUnlisted) reportUnlisted(entry, listing.Description);
      continue;
    }
    // A name holds no separator, so the folder's part is tidied once for all its files.
    const std::string tidyFolder = CollapseBackslashes(entry, kNativeStyle);
    for (int i = 1; i <= listing.Names.UpperBound(); ++i) {
      const std::string& name = listing.Names[i];
      if (name.front() == '~') continue;
      // The listing has found this name to be an existing file. On Linux only a
      // dot-file can be hidden, so only those need their attributes read.
      if (!kOnlyDotFilesCanBeHidden || name.front() == '.') {
        const auto attributes = GetFileAttributes(entry + name);
        if (!attributes || *attributes == kHiddenArchiveFile) continue;
      }
      add(tidyFolder + name);
    }
  }
}

}  // namespace tessaline
