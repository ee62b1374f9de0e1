// The folder-tree machinery shared by the folder scan, dropped folders, the sample
// files and the command-line tool's folder arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessaline {

// Called where a long collection lets the desktop program's message loop run.
using PumpMessages = std::function<void()>;
// Called for a failure the collector reports and steps over: the step number and
// the failure's description.
using ReportFailure = std::function<void(int step, const std::string& description)>;

// Called for a folder that can't be listed at all: its path as collected (ending in a
// separator) and the failure's description.
using ReportUnlistedFolder = std::function<void(const std::string& folder, const std::string& description)>;

// Full folder paths, each ending in one path separator.
using FolderList = std::vector<std::string>;

// Step numbers reported with failures. The collector's steps in order: create 100,
// examine each entry 102, exists 104, length 106, get folder 108, folder rule 110,
// list the sub-folders 112, failed listing 114, recurse 116, append 118.
inline constexpr int kStepListSubFolders = 112;
// The folder scan's own step that lists one folder's files (its tenth step).
inline constexpr int kStepListFolderFiles = 118;

// The names a folder listing retained. Empty: the listing holds a single empty name
// at index 0 (upper bound 0); otherwise names at indices 1 to count.
class FileNameArray {
 public:
  explicit FileNameArray(std::vector<std::string> names = {});
  int LowerBound() const;  // only tests ask: it states the shape, 0 for the empty form
  int UpperBound() const;
  const std::string& operator[](int index) const;  // index from LowerBound to UpperBound
  int Count() const { return static_cast<int>(names_.size()); }

 private:
  std::vector<std::string> names_;
};

// Appends every admitted folder below the list's entries, breadth-first, and removes
// an entry whose sub-folders can't be listed (permission denied, not found). A
// folder already collected (the same device and inode, reached again through a
// symbolic link) is not taken again, so link loops end. Other listing failures go
// to report with kStepListSubFolders and the collection goes on. A removed entry goes
// to reportUnlisted, for a caller that must not drop a folder silently.
void GetSubDirectories2016(FolderList& folders, bool recurse, const PumpMessages& pump = {},
                           const ReportFailure& report = {}, const ReportUnlistedFolder& reportUnlisted = {});

// The files of one folder whose names match a wildcard pattern, sorted as the
// folder listing returns them. folder may end with a separator or not.
FileNameArray ListFiles(const std::string& folder, const std::string& pattern);

// ListFiles with its failure: a folder that can't be listed (other than one that
// no longer exists) gives no names and a description.
struct FileListing {
  FileNameArray Names;
  bool Ok = true;
  std::string Description;
};
FileListing ListFilesWithStatus(const std::string& folder, const std::string& pattern);

// True when the path names an existing regular file (symbolic links followed).
bool IsExistingFile(const std::string& path);

// True when a name holds a character the 8-bit file functions can't handle.
bool HasOddCharacters(const std::string& name);

// The whole scan of one chosen folder: the folder list started with the folder and
// one separator, collected, then every folder's files matching pattern that pass the
// per-file rules, handed to add in order. report receives the collector's failures
// (its own step numbers); reportListing a folder whose files can't be listed
// (kStepListFolderFiles), after which the scan goes on with the next folder.
// reportUnlisted receives, with its path, every folder that can't be listed: those the
// collector drops without a word (the chosen folder among them) and those whose files
// can't be listed.
void ScanFolderTree(const std::string& folder, const std::string& pattern,
                    const std::function<void(const std::string& path)>& add, const PumpMessages& pump = {},
                    const ReportFailure& report = {}, const ReportFailure& reportListing = {},
                    const ReportUnlistedFolder& reportUnlisted = {});

}  // namespace tessaline
