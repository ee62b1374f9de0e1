// Which file a path names, so that two paths to one file are told apart from two
// files: the device and inode on Linux, the volume serial number and file index on
// Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessaline {

struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of what a path names, links followed; empty when it can't be read.
std::optional<FileIdentity> GetFileIdentity(const std::string& path);

// The identity of a folder, links followed; empty for anything else.
std::optional<FileIdentity> GetFolderIdentity(const std::string& path);

}  // namespace tessaline
