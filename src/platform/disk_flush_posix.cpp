#include "platform/disk_flush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "platform/path_helpers.h"

namespace tessaline {
namespace {

// The folder as a message shows it: without its trailing separator.
std::string Shown(const std::string& folder) {
  if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
  return folder;
}

// Puts fd's file on the disk: 0, or the errno value.
int Sync(int fd) {
  const int result = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  return result == 0 ? 0 : error;
}

// A result that may be read or written only is opened the way it allows.
int SyncFile(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  return Sync(fd);
}

}  // namespace

// Without a call that flushes a whole file system, each result is flushed, and then its
// folder, which holds its name. A folder is named once however many of its results fail.
std::vector<FlushFailure> FlushFileSystems(const std::vector<std::string>& files) {
  std::vector<FlushFailure> failures;
  std::unordered_set<std::string> failedFolders;
  auto fail = [&](const std::string& folder, int error) {
    if (failedFolders.insert(folder).second) failures.push_back({Shown(folder), std::strerror(error)});
  };
  std::unordered_set<std::string> flushed;
  std::vector<std::string> folders;
  std::unordered_set<std::string> seenFolders;
  for (const std::string& file : files) {
    std::string folder = FolderPart(file, PathStyle::Posix);
    if (folder.empty()) folder = "./";
    if (failedFolders.count(folder) != 0 || !flushed.insert(file).second) continue;
    if (seenFolders.insert(folder).second) {
      struct stat info {};
      if (::stat(folder.c_str(), &info) != 0) {
        fail(folder, errno);
        continue;
      }
      folders.push_back(folder);
    }
    // A result removed since it was written leaves nothing to flush.
    const int error = SyncFile(file);
    if (error != 0 && error != ENOENT) fail(folder, error);
  }
  // A folder that takes results but can't be read can't be flushed by itself: the
  // whole system is, once.
  bool syncAll = false;
  for (const std::string& folder : folders) {
    if (failedFolders.count(folder) != 0) continue;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == EACCES) {
        syncAll = true;
      } else {
        fail(folder, errno);
      }
      continue;
    }
    // Some file systems flush their folders with the files and refuse to be asked.
    const int error = Sync(fd);
    if (error != 0 && error != EINVAL && error != EBADF) fail(folder, error);
  }
  if (syncAll) ::sync();
  return failures;
}

}  // namespace tessaline
