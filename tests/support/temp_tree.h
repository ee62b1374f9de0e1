// A real folder tree in a temporary folder, removed again at the end of a test.
// Paths are UTF-8 and in the platform's own form: a relative path written with "/"
// gets backslashes on Windows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/path_helpers.h"

namespace tessaline::testing {

// A new folder of its own in the system's temporary folder.
inline std::string MakeTestFolder(const std::string& prefix) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / (prefix + std::to_string(device() % 100000000u));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      const std::u8string utf8 = candidate.u8string();
      return std::string(utf8.begin(), utf8.end());
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

// A path as a document's SYSTEM identifier would name it (and as the path of a
// "file://" URI): on Windows "/C:/a/b", since a path with backslashes is no URI.
inline std::string AsUriReference(const std::string& path) {
#ifdef _WIN32
  std::string uri = "/" + path;
  for (char& c : uri) {
    if (c == '\\') c = '/';
  }
  return uri;
#else
  return path;
#endif
}

class TempTree {
 public:
  TempTree() : root_(MakeTestFolder("tessaline-")) {}
  ~TempTree() {
    std::error_code ignored;
#ifdef _WIN32
    // Give back any attribute a test set, so the whole tree can go.
    for (auto it = std::filesystem::recursive_directory_iterator(Utf8Path(root_), ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(Utf8Path(root_), ignored);
    return;
#endif
    // Give back any permission a test took away, so the whole tree can go.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
#ifndef _WIN32
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        ::chmod(it->path().c_str(), 0755);
      }
#endif
    }
#ifndef _WIN32
    ::chmod(root_.c_str(), 0755);
#endif
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The full path of a relative path inside the tree ("" for the root itself).
  std::string Path(const std::string& relative = "") const {
    return relative.empty() ? root_ : root_ + PathSeparator() + WithNativeSeparators(relative);
  }
  std::string Folder(const std::string& relative) const {
    std::filesystem::create_directories(Utf8Path(Path(relative)));
    return Path(relative);
  }
  std::string File(const std::string& relative, const std::string& content = "x") const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(Utf8Path(path).parent_path());
    std::ofstream(Utf8Path(path), std::ios::binary) << content;
    return path;
  }
  std::string Link(const std::string& target, const std::string& relative) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::create_symlink(target, path);
    return path;
  }
#ifndef _WIN32
  std::string Fifo(const std::string& relative) const {
    const std::string path = Path(relative);
    ::mkfifo(path.c_str(), 0644);
    return path;
  }
#endif

 private:
  std::string root_;
};

#ifndef _WIN32
// Permission bits don't stop root, so tests of a denied permission can't run as root.
// ctest runs those tests again as an unprivileged user (tests/run-unprivileged).
inline bool RunningAsRoot() { return ::geteuid() == 0; }
inline constexpr const char* kNeedsUnprivilegedUser =
    "permission bits don't stop root; the *.unprivileged ctest entry runs this test as an "
    "unprivileged user";
#endif

}  // namespace tessaline::testing
