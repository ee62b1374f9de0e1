#!/usr/bin/env bash
# The Debian package: built with CPack as `make package` builds it, its control fields
# and contents, lintian, and (as root) installing it, running what it installed and
# removing it again, leaving the machine as it was even when a check fails.
#   package_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
installed_here=0
cleanup() {
  if [[ $installed_here -eq 1 ]]; then
    dpkg_locked -r tessaline >/dev/null || echo "could not remove the test's tessaline package" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# dpkg gives up at once when another dpkg or apt holds its lock; wait for it instead.
dpkg_locked() {
  local attempt out
  for attempt in $(seq 60); do
    if out=$(dpkg "$@" 2>&1); then
      printf '%s\n' "$out"
      return 0
    fi
    grep -q 'lock' <<<"$out" || { printf '%s\n' "$out" >&2; return 1; }
    sleep 2
  done
  printf '%s\n' "$out" >&2
  return 1
}

version=$("$build/tessaline-convert" --version | cut -d' ' -f2)
architecture=$(dpkg --print-architecture)
deb=$work/tessaline_${version}_${architecture}.deb

# The package, as `make package` builds it, into a folder of its own.
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; exit 1; }
[[ -f $deb ]] || { ls "$work" >&2; fail "no $deb"; exit 1; }

# Control fields: one version everywhere, a maintainer, computed dependencies.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tessaline ]] || fail "package name $(field Package)"
[[ $(field Version) == "$version" ]] || fail "package version $(field Version), programs say $version"
[[ $(field Maintainer) == *@* ]] || fail "maintainer: $(field Maintainer)"
depends=$(field Depends)
for library in libc6 libxml2 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6; do
  [[ $depends == *"$library "* || $depends == *"$library" || $depends == *"$library,"* ]] ||
    fail "Depends lacks $library: $depends"
done
[[ $(field Description | wc -l) -ge 3 ]] || fail "the description has no long part"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/tessaline ./usr/bin/tessaline-convert \
  ./usr/share/tessaline/Samples/books.xml ./usr/share/tessaline/HAND-M.CUR \
  ./usr/share/applications/example.tessaline.Tessaline.desktop \
  ./usr/share/metainfo/example.tessaline.Tessaline.metainfo.xml \
  ./usr/share/icons/hicolor/48x48/apps/tessaline.png ./usr/share/man/man1/tessaline.1.gz \
  ./usr/share/man/man1/tessaline-convert.1.gz \
  ./usr/share/bash-completion/completions/tessaline-convert \
  ./usr/share/doc/tessaline/copyright ./usr/share/doc/tessaline/changelog.gz; do
  grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
done

# lintian: no error. (It prefers not to run as root, so it runs as nobody when it can.)
chmod 755 "$work"
chmod 644 "$deb"
if [[ $(id -u) -eq 0 ]] && command -v runuser >/dev/null; then
  lintian_output=$(cd / && runuser -u nobody -- lintian --tag-display-limit 0 "$deb" 2>&1)
else
  lintian_output=$(lintian --tag-display-limit 0 "$deb" 2>&1)
fi
echo "$lintian_output"
if grep -q '^E: ' <<<"$lintian_output"; then fail "lintian reports errors"; fi

# Hardening: the programs as the package holds them pass every check of hardening-check
# (devscripts). Its control-flow check needs the x86 marker (IBT, SHSTK) on the program,
# which the linker sets only when every object linked in has it, the C library's start
# files included; Debian 12's glibc start files lack it, so there no program at all gets
# it. Where a plain program built with -fcf-protection here isn't marked either, that
# check is left out and the programs' own code is checked instead: with the flag, their
# functions begin with endbr64 (a build without it has next to none).
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x failed"
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
cf_check=()
if ! printf 'int main() { return 0; }\n' |
  "${cxx:-c++}" -x c++ -O2 -fcf-protection - -o "$work/cet-probe" 2>/dev/null ||
  ! readelf -n "$work/cet-probe" | grep -q 'x86 feature: IBT, SHSTK'; then
  cf_check=(--nocfprotection)
  echo "NOTE: this toolchain marks no program for control-flow protection, not even an" \
    "empty one; the programs' code is checked for its endbr64 markers instead." >&2
fi
if ! command -v hardening-check >/dev/null; then
  fail "hardening-check is missing (scripts/install-deps installs devscripts)"
else
  for program in tessaline tessaline-convert; do
    binary=$unpacked/usr/bin/$program
    hardening-check "${cf_check[@]}" "$binary" || fail "hardening-check: $program lacks a hardening feature"
    if [[ ${#cf_check[@]} -gt 0 && $architecture == amd64 ]]; then
      code=$(objdump -d --no-show-raw-insn "$binary")
      markers=$(grep -c $'\tendbr64' <<<"$code")
      returns=$(grep -c $'\tret' <<<"$code")
      ((markers * 2 >= returns)) ||
        fail "$program: $markers endbr64 markers for $returns returns: built without -fcf-protection?"
    fi
  done
fi

# Installing it: root only, never over a tessaline the machine already has, and
# never two of these tests at once (they share one package name).
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: installing the package needs root; the package was built and checked." >&2
  [[ $failures -eq 0 ]] || exit 1
  exit 77
fi
# The lock is dpkg's own folder: root's, always there, shared by every checkout.
exec 9</var/lib/dpkg
flock -w 600 9 || { fail "another package test holds the lock"; exit 1; }
if dpkg-query -W -f='${Status}' tessaline 2>/dev/null | grep -q ' installed$'; then
  echo "SKIP: a tessaline package is already installed here; it is left alone." >&2
  [[ $failures -eq 0 ]] || exit 1
  exit 77
fi
for path in /usr/bin/tessaline /usr/bin/tessaline-convert; do
  if [[ -e $path ]]; then
    echo "SKIP: $path already exists; the package is not installed over it." >&2
    [[ $failures -eq 0 ]] || exit 1
    exit 77
  fi
done

installed_here=1
dpkg_locked -i "$deb" >"$work/dpkg.log" || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; exit 1; }

sample=/usr/share/tessaline/Samples/books.xml
out=$(/usr/bin/tessaline-convert --stdout "$sample") || fail "installed tessaline-convert failed on $sample"
[[ $out == "$("$build/tessaline-convert" --stdout "$sample")" ]] ||
  fail "installed tessaline-convert converts differently from the build"
[[ $(QT_QPA_PLATFORM=offscreen /usr/bin/tessaline --version) == "tessaline $version" ]] ||
  fail "installed tessaline --version"
[[ $(command -v tessaline-convert) == /usr/bin/tessaline-convert ]] || fail "tessaline-convert is not on PATH"
[[ -f /usr/share/applications/example.tessaline.Tessaline.desktop ]] || fail "menu entry missing"
# Slim systems tell dpkg to leave manual pages out; the package's list was checked above.
if grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  echo "NOTE: dpkg here leaves manual pages out (path-exclude), so man cannot show them." >&2
else
  man -w tessaline >/dev/null 2>&1 || fail "man does not find tessaline(1)"
  man -w tessaline-convert >/dev/null 2>&1 || fail "man does not find tessaline-convert(1)"
fi

installed_here=0
dpkg_locked -r tessaline >"$work/dpkg.log" || { cat "$work/dpkg.log" >&2; fail "dpkg -r failed"; }
[[ ! -e /usr/bin/tessaline && ! -e /usr/share/tessaline ]] || fail "files left after dpkg -r"
dpkg-query -W -f='${Status}' tessaline 2>/dev/null | grep -q ' installed$' && fail "still installed after dpkg -r"

[[ $failures -eq 0 ]] || { echo "$failures failure(s)" >&2; exit 1; }
echo "package $deb: built, checked, installed, run and removed"
