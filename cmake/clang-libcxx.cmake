# Building with clang and LLVM's C++ library (libc++) instead of GCC's libstdc++.
# C++ libraries built against libstdc++ (Debian's GoogleTest, Qt) can't be linked into
# such a program, so GoogleTest comes from scripts/build-libcxx-deps, whose folder is
# given as TESSALINE_LIBCXX_DEPS; libxml2 is C and links as it is.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-stdlib=libc++")
if(TESSALINE_LIBCXX_DEPS)
  list(PREPEND CMAKE_PREFIX_PATH ${TESSALINE_LIBCXX_DEPS})
  # Never Debian's GoogleTest, nor one of an earlier cache folder left in the build's
  # cache after the compiler or GoogleTest was upgraded.
  set(GTest_DIR ${TESSALINE_LIBCXX_DEPS}/lib/cmake/GTest CACHE PATH "GoogleTest built for libc++" FORCE)
endif()
