#!/usr/bin/env bash
# Every library the shipped programs link, and every DLL the Windows zip holds, has
# its notice in THIRD-PARTY-NOTICES.txt, with a version, a licence and a source; and
# nothing shipped points at a made-up address.
#   third_party_notices_test.sh linux BUILD_DIR
#     the Debian package, built with CPack as `make package` builds it: the NEEDED
#     libraries of its programs, its notices, its copyright file
#   third_party_notices_test.sh windows STAGE_DIR OBJDUMP
#     the Windows zip's folder before it is packed (the windows-package target runs
#     this): its DLLs, the DLLs its programs and DLLs import, its notices
set -uo pipefail
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Which part of the notices covers a library: its file name (a shell pattern; for
# the zip, its path in the zip) and the part's Name.
parts_by_library='
libQt6*.so.*            Qt
libxml2.so.*            libxml2
libstdc++.so.*          libstdc++
libgcc_s.so.*           libgcc
libz.so.*               zlib
libbz2.so.*             bzip2
liblzma.so.*            liblzma (XZ Utils)
libzstd.so.*            Zstandard (libzstd)
Qt6*.dll                Qt
platforms/*.dll         Qt
styles/*.dll            Qt
imageformats/*.dll      Qt
libstdc++-6.dll         libstdc++
libgcc_s_seh-1.dll      libgcc
libwinpthread-1.dll     winpthreads
'
# The operating system's own libraries, which are not shipped and need no notice:
# the GNU C Library on Linux (every program on the system links it; Debian's libc6
# carries its copyright), and the DLLs of Windows itself, its API sets
# (api-ms-win-*.dll) among them.
system_libraries='
libc.so.6 libm.so.6 ld-linux-x86-64.so.2
ADVAPI32.dll AUTHZ.dll comdlg32.dll d3d9.dll d3d11.dll dwmapi.dll dxgi.dll GDI32.dll
IMM32.dll KERNEL32.dll MPR.dll msvcrt.dll NETAPI32.dll ole32.dll OLEAUT32.dll
SHCORE.dll SHELL32.dll SHLWAPI.dll USER32.dll USERENV.dll UxTheme.dll VERSION.dll
WINMM.dll WS2_32.dll WTSAPI32.dll
'

# The Name of the notice that covers LIBRARY, or nothing.
part_of() {
  local library=$1 pattern part
  while read -r pattern part; do
    [[ -n $pattern ]] || continue
    # shellcheck disable=SC2053
    [[ $library == $pattern ]] && { echo "$part"; return; }
  done <<<"$parts_by_library"
}
is_system() {
  [[ ${1,,} == api-ms-win-*.dll ]] || grep -qiwF -- "$1" <<<"$system_libraries"
}

# Each part of NOTICES has a version, a licence, a source and where its copyright is.
check_parts() {
  local notices=$1 name
  names=$(sed -n 's/^Name: *//p' "$notices")
  [[ -n $names ]] || fail "the notices name no part"
  while read -r name; do
    local stanza
    stanza=$(awk -v name="$name" '$0 == "Name:      " name {on = 1; next}
      on && /^Name:|^-----/ {exit} on' "$notices")
    for field in Version Licence What Source Copyright; do
      grep -qE "^$field: +[^ ]" <<<"$stanza" || fail "the notice of $name has no $field"
    done
    grep -qE "apt-get source [a-z0-9.+-]+=[^ ]+" <<<"$stanza" ||
      fail "the notice of $name says no Debian source package version"
  done <<<"$names"
  # Qt's LGPL, the GPL it builds on, and GCC's Runtime Library Exception, in full.
  grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$notices" || fail "the notices lack the LGPL's text"
  grep -q "GNU GENERAL PUBLIC LICENSE" "$notices" || fail "the notices lack the GPL's text"
  grep -q "GCC RUNTIME LIBRARY EXCEPTION" "$notices" || fail "the notices lack the GCC Runtime Library Exception"
}

# LIBRARY, which FILE links or holds, is covered by a part of NOTICES.
check_library() {
  local library=$1 file=$2 notices=$3 part
  part=$(part_of "$library")
  if [[ -z $part ]]; then
    is_system "$library" || fail "$file: $library has no part in the notices table of this test"
  elif ! grep -qx "Name: *$part" "$notices"; then
    fail "$file: $library needs the notice of $part, which THIRD-PARTY-NOTICES.txt lacks"
  fi
}

case ${1:-} in
linux)
  build=$(cd "$2" && pwd)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; exit 1; }
  deb=$(ls "$work"/*.deb)
  dpkg-deb -x "$deb" "$work/root"
  dpkg-deb -e "$deb" "$work/control"
  doc=$work/root/usr/share/doc/tessaline
  [[ -f $doc/THIRD-PARTY-NOTICES.txt.gz ]] || { fail "the package has no THIRD-PARTY-NOTICES.txt.gz"; exit 1; }
  gzip -dc "$doc/THIRD-PARTY-NOTICES.txt.gz" >"$work/notices"
  check_parts "$work/notices"
  for program in tessaline tessaline-convert; do
    needed=$(readelf -d "$work/root/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [[ -n $needed ]] || fail "$program links no library at all?"
    for library in $needed; do
      check_library "$library" "$program" "$work/notices"
    done
  done
  # CLI11 is compiled into tessaline-convert: the copyright file covers it too.
  grep -q '^Files: CLI/\*' "$doc/copyright" || fail "the copyright file does not cover CLI11"
  head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  # Every licence a paragraph names is stated in a License paragraph of its own.
  for licence in $(sed -n 's/^License: //p' "$doc/copyright" | sort -u); do
    awk -v l="$licence" 'BEGIN {RS = ""} $0 ~ "^License: " l "\n " {found = 1} END {exit !found}' \
      "$doc/copyright" || fail "the copyright file does not state the licence $licence"
  done
  if grep -rl 'tessaline\.example' "$work/root" "$work/control" >"$work/placeholders"; then
    fail "placeholder addresses in: $(cat "$work/placeholders")"
  fi
  ;;
windows)
  stage=$(cd "$2" && pwd)
  objdump=$3
  notices=$stage/THIRD-PARTY-NOTICES.txt
  [[ -f $notices ]] || { fail "the zip has no THIRD-PARTY-NOTICES.txt"; exit 1; }
  for text in THIRD-PARTY-NOTICES.txt LICENSE.txt; do
    [[ -f $stage/$text ]] || { fail "the zip has no $text"; continue; }
    # Every line ends in CR LF (Notepad's line ends).
    if grep -qv $'\r$' "$stage/$text"; then fail "$text has line ends other than CR LF"; fi
  done
  clean=$(mktemp)
  trap 'rm -f "$clean"' EXIT
  tr -d '\r' <"$notices" >"$clean"
  check_parts "$clean"
  shipped=$(cd "$stage" && find . -iname '*.dll' | sed 's|^\./||' | sort)
  [[ -n $shipped ]] || fail "the zip holds no DLL"
  for dll in $shipped; do
    check_library "$dll" "$dll" "$clean"
  done
  # What the programs and DLLs import is either in the zip (and so checked above)
  # or part of Windows.
  for file in $(cd "$stage" && find . -iname '*.exe' -o -iname '*.dll' | sed 's|^\./||'); do
    for import in $("$objdump" -p "$stage/$file" | sed -n 's/^\s*DLL Name: //p' | tr -d '\r'); do
      awk -F/ '{print $NF}' <<<"$shipped" | grep -qixF -- "$import" && continue
      is_system "$import" || fail "$file imports $import, which is neither in the zip nor part of Windows"
    done
  done
  ;;
*)
  echo "usage: third_party_notices_test.sh linux BUILD_DIR | windows STAGE_DIR OBJDUMP" >&2
  exit 2
  ;;
esac

[[ $failures -eq 0 ]] || { echo "$failures failure(s)" >&2; exit 1; }
echo "third-party notices: every library linked and every DLL shipped has its notice"
