// A real folder tree in a temporary folder, removed again at the end of a test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace tessaline::testing {

class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~TempTree() {
    std::error_code ignored;
    // Give back any permission a test took away, so the whole tree can go.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        ::chmod(it->path().c_str(), 0755);
      }
    }
    ::chmod(root_.c_str(), 0755);
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The full path of a relative path inside the tree ("" for the root itself).
  std::string Path(const std::string& relative = "") const {
    return relative.empty() ? root_ : root_ + "/" + relative;
  }
  std::string Folder(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
    return Path(relative);
  }
  std::string File(const std::string& relative, const std::string& content = "x") const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string Link(const std::string& target, const std::string& relative) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::create_symlink(target, path);
    return path;
  }
  std::string Fifo(const std::string& relative) const {
    const std::string path = Path(relative);
    ::mkfifo(path.c_str(), 0644);
    return path;
  }

 private:
  std::string root_;
};

// Permission bits don't stop root, so tests of a denied permission can't run as root.
// ctest runs those tests again as an unprivileged user (tests/run-unprivileged).
inline bool RunningAsRoot() { return ::geteuid() == 0; }
inline constexpr const char* kNeedsUnprivilegedUser =
    "permission bits don't stop root; the *.unprivileged ctest entry runs this test as an "
    "unprivileged user";

}  // namespace tessaline::testing
