#include "platform/disk_flush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <unordered_set>

#include "platform/path_helpers.h"

namespace tessaline {
namespace {

// A descriptor on the file system of folder: the folder itself, else the file, else a
// file without a name made in the folder (one that takes results but can't be read).
// -1 with errno set when none opens.
int DescriptorOn(const std::string& folder, const std::string& file) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) return fd;
  const int folderError = errno;
  fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return fd;
  fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  errno = folderError;
  return -1;
}

// The folder as a message shows it: without its trailing separator.
std::string Shown(const std::string& folder) {
  if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
  return folder;
}

}  // namespace

// syncfs flushes a whole file system with one call, however many results it holds.
std::vector<FlushFailure> FlushFileSystems(const std::vector<std::string>& files) {
  std::vector<FlushFailure> failures;
  auto fail = [&](const std::string& folder, int error) {
    failures.push_back({Shown(folder), std::strerror(error)});
  };
  // Results share folders, and folders share file systems: each folder is looked at
  // once, each file system flushed once.
  std::unordered_set<std::string> folders;
  std::set<dev_t> devices;
  for (const std::string& file : files) {
    std::string folder = FolderPart(file, PathStyle::Posix);
    if (folder.empty()) folder = "./";
    if (!folders.insert(folder).second) continue;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
      fail(folder, errno);
      continue;
    }
    if (!devices.insert(info.st_dev).second) continue;
    const int fd = DescriptorOn(folder, file);
    if (fd < 0) {
      fail(folder, errno);
      continue;
    }
    const bool flushed = ::syncfs(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!flushed) fail(folder, error);
  }
  return failures;
}

}  // namespace tessaline
