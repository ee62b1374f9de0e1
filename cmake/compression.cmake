# The four decompression libraries behind compressed input (src/conversion/decompressor*):
# zlib, libbz2, liblzma and libzstd, each found the standard way. On Windows they are the
# static builds under TESSALINE_WINDOWS_DEPS (scripts/build-windows-deps), found by the
# same calls through CMAKE_PREFIX_PATH.
#
# TESSALINE_COMPRESSION=OFF builds without them: compressed input is then recognised and
# refused with a reason (decompressor_none.cpp). This is the one place that decides it.
option(TESSALINE_COMPRESSION "Read gzip, bzip2, xz and zstd input (zlib, libbz2, liblzma, libzstd)" ON)

if(NOT TESSALINE_COMPRESSION)
  target_sources(tessaline_core PRIVATE ${CMAKE_SOURCE_DIR}/src/conversion/decompressor_none.cpp)
  message(STATUS "Compressed input: off")
  return()
endif()

find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(LibLZMA REQUIRED)
# zstd's own CMake package where it was installed with one, else pkg-config (Debian 12
# ships both; its CMake package names libzstd_shared / libzstd_static).
find_package(zstd CONFIG QUIET)
if(TARGET zstd::libzstd_static AND (WIN32 OR NOT TARGET zstd::libzstd_shared))
  set(TESSALINE_ZSTD_LIBRARY zstd::libzstd_static)
elseif(TARGET zstd::libzstd_shared)
  set(TESSALINE_ZSTD_LIBRARY zstd::libzstd_shared)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
  set(TESSALINE_ZSTD_LIBRARY PkgConfig::ZSTD)
endif()

target_sources(tessaline_core PRIVATE ${CMAKE_SOURCE_DIR}/src/conversion/decompressor_codecs.cpp)
target_link_libraries(tessaline_core PRIVATE ZLIB::ZLIB BZip2::BZip2 LibLZMA::LibLZMA ${TESSALINE_ZSTD_LIBRARY})
message(STATUS "Compressed input: zlib ${ZLIB_VERSION_STRING}, bzip2 ${BZIP2_VERSION_STRING}, "
               "liblzma ${LIBLZMA_VERSION_STRING}, zstd ${zstd_VERSION}${ZSTD_VERSION}")
