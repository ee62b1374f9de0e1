#include "platform/disk_flush.h"

#include <windows.h>

#include <unordered_set>

#include "platform/path_helpers.h"
#include "platform/windows_text.h"

namespace tessaline {
namespace {

// The folder as a message shows it: without its trailing separator.
std::string Shown(std::string folder) {
  if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

}  // namespace

// Flushing a whole volume needs administrator rights on Windows, so each result is
// flushed on its own instead; a folder is named once however many of its results fail.
std::vector<FlushFailure> FlushFileSystems(const std::vector<std::string>& files) {
  std::vector<FlushFailure> failures;
  std::unordered_set<std::string> flushed;
  std::unordered_set<std::string> failedFolders;
  for (const std::string& file : files) {
    if (!flushed.insert(file).second) continue;
    const HANDLE handle = ::CreateFileW(WidePath(file).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string reason;
    if (handle == INVALID_HANDLE_VALUE) {
      reason = LastErrorText();
    } else {
      if (!::FlushFileBuffers(handle)) reason = LastErrorText();
      ::CloseHandle(handle);
    }
    if (reason.empty()) continue;
    std::string folder = FolderPart(file, kNativeStyle);
    if (folder.empty()) folder = ".\\";
    if (failedFolders.insert(folder).second) failures.push_back({Shown(folder), reason});
  }
  return failures;
}

}  // namespace tessaline
