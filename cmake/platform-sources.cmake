# Code that differs by platform is split by file name. For a unit NAME: NAME.h
# declares; NAME.cpp holds the shared code; NAME_windows.cpp is the Windows half and
# NAME_posix.cpp the half for Linux and the other POSIX systems. NAME_linux.cpp, where
# there is one, stands in for NAME_posix.cpp when the build takes Linux's own calls
# for that unit (the units listed in TESSALINE_LINUX_UNITS, by cmake/posix-calls.cmake).
# A unit may have only the shared file, or a half for one platform only. Tests follow
# the same rule: NAME_posix_test.cpp and NAME_windows_test.cpp are built on their
# platform only.

# The ending of the files that belong to the other platform: "_windows" off Windows,
# "_posix" and "_linux" on Windows. For a file name without ".cpp" or "_test.cpp".
if(WIN32)
  set(TESSALINE_OTHER_PLATFORM_SUFFIX "_(posix|linux)")
else()
  set(TESSALINE_OTHER_PLATFORM_SUFFIX "_windows")
endif()

# tessaline_platform_sources(TARGET UNIT...): adds to TARGET the files of each UNIT
# (named without ".cpp", in the current source folder) that this platform builds.
function(tessaline_platform_sources target)
  foreach(unit IN LISTS ARGN)
    set(base ${CMAKE_CURRENT_SOURCE_DIR}/${unit})
    if(NOT EXISTS ${base}.cpp AND NOT EXISTS ${base}_posix.cpp AND NOT EXISTS ${base}_windows.cpp
       AND NOT EXISTS ${base}_linux.cpp)
      message(FATAL_ERROR "${unit}: none of ${unit}.cpp, ${unit}_posix.cpp, ${unit}_windows.cpp, "
                          "${unit}_linux.cpp in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    set(files)
    if(EXISTS ${base}.cpp)
      list(APPEND files ${base}.cpp)
    endif()
    if(WIN32)
      set(half ${base}_windows.cpp)
    elseif(unit IN_LIST TESSALINE_LINUX_UNITS AND EXISTS ${base}_linux.cpp)
      set(half ${base}_linux.cpp)
    else()
      set(half ${base}_posix.cpp)
    endif()
    if(EXISTS ${half})
      list(APPEND files ${half})
    endif()
    target_sources(${target} PRIVATE ${files})
  endforeach()
endfunction()
