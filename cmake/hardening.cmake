# Hardening: the flags Debian builds its packages with (dpkg-buildflags with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all), set here so that every build from source
# gets them, not only the Debian package. Every build type but Debug has them:
#   -fstack-protector-strong          a canary in each function with a local array
#   -D_FORTIFY_SOURCE=2               glibc's (and mingw-w64's) checked memcpy, printf...
#   -fstack-clash-protection          stack growth probed page by page
#   -fcf-protection                   CET's indirect-branch and return markers (x86)
#   -mbranch-protection=standard      the same on 64-bit Arm
#   -Wl,-z,relro,-z,now               relocations bound at start-up, then read-only
#   PIE (every build type)            the program's own addresses randomised too
# Each flag is tried with the compiler and linker at hand first and left out where they
# don't know it (clang 14, Apple's and the BSDs' toolchains, another architecture); the
# configure summary lists what was taken. Visual C++ keeps its own defaults (/GS,
# /DYNAMICBASE, /NXCOMPAT, /HIGHENTROPYVA). The sanitizer build goes without: the
# sanitizers check what the fortified calls would, and clash with them.
# TESSALINE_HARDENING=OFF leaves all of it out (the benchmark's unhardened build).
option(TESSALINE_HARDENING "Build every build type but Debug with the hardening flags" ON)
if(NOT TESSALINE_HARDENING OR TESSALINE_SANITIZE OR MSVC)
  message(STATUS "Hardening: off")
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

set(tessaline_release "$<NOT:$<CONFIG:Debug>>")
# The build types that optimise: _FORTIFY_SOURCE does nothing (and glibc warns) without.
set(tessaline_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
set(tessaline_hardening_taken "")

# tessaline_harden_compile(FLAG VARIABLE): FLAG for the release builds, if the compiler
# takes it.
function(tessaline_harden_compile flag variable)
  check_cxx_compiler_flag("${flag}" ${variable})
  if(${variable})
    add_compile_options("$<${tessaline_release}:${flag}>")
    set(tessaline_hardening_taken "${tessaline_hardening_taken} ${flag}" PARENT_SCOPE)
  endif()
endfunction()

# tessaline_harden_link(FLAG VARIABLE): FLAG (a LINKER: option) for linking the release
# builds' programs, if the linker takes it.
function(tessaline_harden_link flag variable)
  check_linker_flag(CXX "${flag}" ${variable})
  if(${variable})
    add_link_options("$<${tessaline_release}:${flag}>")
    string(REPLACE "LINKER:" "-Wl," shown "${flag}")
    set(tessaline_hardening_taken "${tessaline_hardening_taken} ${shown}" PARENT_SCOPE)
  endif()
endfunction()

tessaline_harden_compile(-fstack-protector-strong TESSALINE_HAS_STACK_PROTECTOR)
if(MINGW AND TESSALINE_HAS_STACK_PROTECTOR)
  # mingw-w64's canary and its fortified calls live in GCC's libssp, which the driver
  # links when it sees the flag; the programs link -static, so no libssp DLL is needed.
  add_link_options("$<${tessaline_release}:-fstack-protector-strong>")
endif()

# _FORTIFY_SOURCE: a level chosen already, in the build's flags (a distribution's
# CPPFLAGS, which debhelper hands to CMake within CXXFLAGS; a user's -U_FORTIFY_SOURCE)
# or by the compiler itself (as Ubuntu's GCC does when optimising), stands; defining it
# again would clash with that one.
set(tessaline_fortify_named OFF)
foreach(flags IN ITEMS CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_RELEASE CMAKE_CXX_FLAGS_RELWITHDEBINFO
                       CMAKE_CXX_FLAGS_MINSIZEREL)
  if("${${flags}}" MATCHES "_FORTIFY_SOURCE")
    set(tessaline_fortify_named ON)
  endif()
endforeach()
set(CMAKE_REQUIRED_FLAGS -O2)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#ifdef _FORTIFY_SOURCE
#error the compiler defines _FORTIFY_SOURCE itself
#endif
int main() { return 0; }
]] TESSALINE_COMPILER_LEAVES_FORTIFY)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_QUIET)
if(tessaline_fortify_named OR NOT TESSALINE_COMPILER_LEAVES_FORTIFY)
  set(tessaline_hardening_taken "${tessaline_hardening_taken} (_FORTIFY_SOURCE as the build's flags or compiler set it)")
elseif(NOT MINGW OR TESSALINE_HAS_STACK_PROTECTOR)
  add_compile_definitions("$<${tessaline_optimised}:_FORTIFY_SOURCE=2>")
  set(tessaline_hardening_taken "${tessaline_hardening_taken} -D_FORTIFY_SOURCE=2")
endif()

if(WIN32)
  # Windows' own: address-space randomisation (64-bit), no execution from data pages.
  # Recent binutils set all three by default; said here for older ones.
  tessaline_harden_link(LINKER:--dynamicbase TESSALINE_HAS_DYNAMICBASE)
  tessaline_harden_link(LINKER:--high-entropy-va TESSALINE_HAS_HIGH_ENTROPY_VA)
  tessaline_harden_link(LINKER:--nxcompat TESSALINE_HAS_NXCOMPAT)
else()
  tessaline_harden_compile(-fstack-clash-protection TESSALINE_HAS_STACK_CLASH_PROTECTION)
  tessaline_harden_compile(-fcf-protection TESSALINE_HAS_CF_PROTECTION)
  if(NOT TESSALINE_HAS_CF_PROTECTION)
    tessaline_harden_compile(-mbranch-protection=standard TESSALINE_HAS_BRANCH_PROTECTION)
  endif()
  # Position-independent programs: most compilers build them by default (Debian's GCC
  # and clang among them), and then nothing is added, since CMake would compile the
  # static libraries as shared-library code (-fPIC), a little slower than -fPIE.
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([[
#if !defined(__PIE__) && !defined(__pie__)
#error the compiler builds position-dependent programs by default
#endif
int main() { return 0; }
]] TESSALINE_COMPILER_BUILDS_PIE)
  unset(CMAKE_REQUIRED_QUIET)
  if(TESSALINE_COMPILER_BUILDS_PIE)
    set(tessaline_hardening_taken "${tessaline_hardening_taken} PIE (the compiler's default)")
  else()
    check_pie_supported(OUTPUT_VARIABLE tessaline_pie_output LANGUAGES CXX)
    if(CMAKE_CXX_LINK_PIE_SUPPORTED)
      set(CMAKE_POSITION_INDEPENDENT_CODE ON)
      set(tessaline_hardening_taken "${tessaline_hardening_taken} PIE")
    endif()
  endif()
  # Relocations resolved at start-up, then made read-only.
  tessaline_harden_link(LINKER:-z,relro TESSALINE_HAS_RELRO)
  tessaline_harden_link(LINKER:-z,now TESSALINE_HAS_BIND_NOW)
endif()

string(STRIP "${tessaline_hardening_taken}" tessaline_hardening_taken)
message(STATUS "Hardening (every build type but Debug): ${tessaline_hardening_taken}")
