# Linux has calls that make results safer or faster to write than plain POSIX does.
# Each is looked for here, one by one; where one is missing (macOS, the BSDs) the
# portable form stands in for it. TESSALINE_PORTABLE_POSIX takes the portable form of
# every one, so that those forms are built and tested on Linux too.
#
# The writer's choices reach the code through one generated header,
# platform/posix_features.h, read only by src/platform/posix_file_calls_posix.cpp; the disk
# flush is a file pair chosen here.
include(CheckCXXSourceCompiles)
include(CheckCXXSymbolExists)

option(TESSALINE_PORTABLE_POSIX "Take the portable POSIX form of every Linux-only call, even on Linux" OFF)

# tessaline_posix_call(VARIABLE "what it is for" "Linux form" "portable form" CHECK...)
# CHECK: SYMBOL name header, or SOURCE code. Sets VARIABLE to 1 or 0 in the parent
# scope and says in the configure summary which form was taken.
function(tessaline_posix_call variable purpose linux portable kind what)
  if(TESSALINE_PORTABLE_POSIX)
    set(found 0)
  else()
    set(CMAKE_REQUIRED_QUIET ON)
    if(kind STREQUAL "SYMBOL")
      check_cxx_symbol_exists(${what} "${ARGN}" TESSALINE_CHECK_${variable})
    else()
      check_cxx_source_compiles("${what}" TESSALINE_CHECK_${variable})
    endif()
    if(TESSALINE_CHECK_${variable})
      set(found 1)
    else()
      set(found 0)
    endif()
  endif()
  if(found)
    message(STATUS "  ${purpose}: ${linux}")
  else()
    message(STATUS "  ${purpose}: ${portable}")
  endif()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

if(TESSALINE_PORTABLE_POSIX)
  message(STATUS "POSIX calls (TESSALINE_PORTABLE_POSIX: the portable form of each):")
else()
  message(STATUS "POSIX calls:")
endif()
tessaline_posix_call(TESSALINE_HAVE_UNNAMED_FILES "temporary results"
  "unnamed files (O_TMPFILE), named with linkat"
  "named files beside the result" SOURCE [[
#include <fcntl.h>
#include <unistd.h>
int main() {
  const int fd = open(".", O_TMPFILE | O_RDWR, 0666);
  return linkat(fd, "", AT_FDCWD, "x", AT_EMPTY_PATH);
}]])
tessaline_posix_call(TESSALINE_HAVE_RENAME_FLAGS "giving a result its name"
  "renameat2 with RENAME_NOREPLACE and RENAME_EXCHANGE"
  "rename over the old result" SOURCE [[
#include <fcntl.h>
#include <stdio.h>
int main() {
  return renameat2(AT_FDCWD, "a", AT_FDCWD, "b", RENAME_NOREPLACE) +
         renameat2(AT_FDCWD, "a", AT_FDCWD, "b", RENAME_EXCHANGE);
}]])
tessaline_posix_call(TESSALINE_HAVE_O_PATH "holding the replaced result"
  "O_PATH, any kind of file"
  "lstat, and a read-only descriptor on regular files and folders" SYMBOL O_PATH fcntl.h)
tessaline_posix_call(TESSALINE_HAVE_SYNC_FILE_RANGE "big results handed to the disk as they grow"
  "sync_file_range"
  "left to the system" SOURCE [[
#include <fcntl.h>
int main() { return sync_file_range(0, 0, 0, SYNC_FILE_RANGE_WRITE); }]])
tessaline_posix_call(TESSALINE_HAVE_POSIX_FADVISE "the replaced result's cached pages"
  "dropped with posix_fadvise"
  "left to the system" SOURCE [[
#include <fcntl.h>
int main() { return posix_fadvise(0, 0, 0, POSIX_FADV_DONTNEED); }]])
# The Linux disk flush also opens an unnamed file in a folder it can't read.
tessaline_posix_call(TESSALINE_HAVE_SYNCFS "disk flush (--sync, \"Saving to disk\")"
  "syncfs, once per file system"
  "fsync of each result and of its folder" SOURCE [[
#include <fcntl.h>
#include <unistd.h>
int main() { return syncfs(open(".", O_TMPFILE | O_WRONLY, 0600)); }]])

# The units whose NAME_linux.cpp the build takes instead of NAME_posix.cpp
# (cmake/platform-sources.cmake).
set(TESSALINE_LINUX_UNITS)
if(TESSALINE_HAVE_SYNCFS)
  list(APPEND TESSALINE_LINUX_UNITS disk_flush)
endif()
