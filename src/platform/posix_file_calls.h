// The file calls that Linux has and other POSIX systems lack, each beside the portable
// form that stands in for it where it is missing. cmake/posix-calls.cmake chooses one
// form of each when the build is configured (TESSALINE_PORTABLE_POSIX takes the
// portable form of all of them); this is the one place that choice is read.
//
// Each call answers as the system would where the file system, rather than the build,
// lacks what it asks for, so callers have one way of falling back.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace tessaline::posix {

// Whether temporary results can be unnamed files (O_TMPFILE) here: built with them,
// and a way to name them later at hand (linkat with AT_EMPTY_PATH, or /proc).
bool UnnamedFilesUsable();

// An unnamed file in folder, for reading and writing; -1 with errno set. EOPNOTSUPP
// where the build has no unnamed files.
int OpenUnnamedFile(const char* folder, mode_t mode);

// Gives the unnamed file open as fd the name target: 0, or the errno value.
int LinkUnnamedFile(int fd, const char* target);

// Renames from to to when to does not exist: 0, EEXIST, or ENOSYS (or EINVAL from a
// file system) where that can't be told in one step.
int RenameNoReplace(const char* from, const char* to);

// Swaps the names of two files in one step: 0, or the errno value; ENOSYS where the
// build can't.
int ExchangeNames(const char* first, const char* second);

// Whether ExchangeNames is built.
bool NamesExchangeable();

// What stands at path, not followed: its details in info (st_mode 0 when nothing
// does), and a descriptor that keeps it from being freed until it is closed, or -1
// when it can't be held. With O_PATH anything is held without permission; without
// it, only regular files and folders that may be read.
int HoldExisting(const char* path, struct stat& info);

// Starts writing length bytes of fd from offset to the disk without waiting for them;
// nothing where the build has no way to.
void StartWriteback(int fd, off_t offset, off_t length);

// Whether StartWriteback is built.
bool WritebackStartable();

// Drops fd's cached pages; nothing where the build has no way to.
void DropCachedPages(int fd);

}  // namespace tessaline::posix
