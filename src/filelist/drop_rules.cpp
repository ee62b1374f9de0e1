/*
 * Turns dropped paths into list additions: each folder's tree is scanned for files, and every
 * other path, missing ones included, goes to add unchanged.
 */
#include "filelist/drop_rules.h"

#include "platform/file_system.h"

namespace tessaline {

bool IsDroppedFolder(const std::string& path) {
  if (!FileExists(path)) return false;
  const auto attributes = GetFileAttributes(path);
  // Attributes that can't be read count as not a folder.
  return attributes && (*attributes & kAttributeDirectory) != 0;
}

void DropPaths(const std::vector<std::string>& paths, const std::function<void(const std::string& path)>& add,
               const PumpMessages& pump, const ReportFailure& report, const ReportFailure& reportListing) {
  for (const std::string& path : paths) {
    if (IsDroppedFolder(path)) {
      ScanFolderTree(path, "*.*", add, pump, report, reportListing);
    } else {
      add(path);
    }
  }
}

}  // namespace tessaline
