#!/usr/bin/env bash
# The hardening section of bench/run: what the hardening flags (cmake/hardening.cmake)
# cost. tessaline-convert is built once more without them (TESSALINE_HARDENING=OFF),
# otherwise as the measured build was configured (build type, compiler, flags, the
# project's options), in a build folder of its own beside it (BUILDDIR-unhardened), and
# both run on the 200 MB record export and on the 10,000 small files.
#
# Sourced by bench/run, whose measure_side_by_side, ratio and table_head it uses.

# cache_value NAME: NAME's value in the measured build's CMake cache (empty if unset).
cache_value() {
  sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt" | head -n 1
}

# unhardened_build: prints the folder of tessaline-convert built without the hardening
# flags, configured as the measured build but for them (the core alone, no tests).
unhardened_build() {
  local source=$HERE/.. folder=$BUILD-unhardened name value
  local -a options=(-DTESSALINE_HARDENING=OFF -DTESSALINE_CORE_ONLY=ON -DTESSALINE_TESTS=OFF)
  while IFS= read -r name; do
    case $name in
      TESSALINE_HARDENING | TESSALINE_CORE_ONLY | TESSALINE_TESTS) ;;
      *) value=$(cache_value "$name") && [[ -n $value ]] && options+=("-D$name=$value") ;;
    esac
  done < <(sed -n -E 's/^((TESSALINE_[A-Z0-9_]+|CMAKE_BUILD_TYPE|CMAKE_CXX_COMPILER|CMAKE_CXX_FLAGS[A-Z_]*|CMAKE_TOOLCHAIN_FILE|CMAKE_EXE_LINKER_FLAGS[A-Z_]*)):(BOOL|STRING|PATH|FILEPATH)=.*/\1/p' \
    "$BUILD/CMakeCache.txt")
  cmake -S "$source" -B "$folder" -G Ninja "${options[@]}" >"$SCRATCH/unhardened-configure.log" 2>&1 ||
    { cat "$SCRATCH/unhardened-configure.log" >&2; return 1; }
  cmake --build "$folder" -j2 --target tessaline-convert >"$SCRATCH/unhardened-build.log" 2>&1 ||
    { tail -n 30 "$SCRATCH/unhardened-build.log" >&2; return 1; }
  (cd "$folder" && pwd)
}

section_hardening() {
  local file=$CORPUS/records.xml files=$CORPUS/small plain type
  echo
  if [[ $(cache_value TESSALINE_HARDENING) == OFF || $(cache_value TESSALINE_SANITIZE) == ON ]]; then
    echo "hardening: $BUILD is built without the hardening flags itself; nothing to compare"
    return 0
  fi
  plain=$(unhardened_build) || { echo "hardening: the unhardened build failed" >&2; return 1; }
  type=$(cache_value CMAKE_BUILD_TYPE)
  printf 'hardening: tessaline-convert with the hardening flags and without (%s), build type %s\n' \
    "$plain" "${type:-RelWithDebInfo (the default)}"
  printf 'records.xml, %s MB\n' "$(( $(stat -c %s "$file") / 1000000 ))"
  table_head
  measure_side_by_side \
    "tessaline-convert, hardened" "$CONVERT -q -o $OUT $file" "rm -f $OUT/records.txt" \
    "tessaline-convert, unhardened" "$plain/tessaline-convert -q -o $OUT $file" "rm -f $OUT/records.txt"
  rm -f "$OUT/records.txt"
  printf '  %-42s %6s x\n' "hardened / unhardened" "$(ratio "${WALLS[0]}" "${WALLS[1]}")"
  printf 'small/: %s files of about 2 KB, -j 1\n' "$(find "$files" -type f | wc -l)"
  table_head
  measure_side_by_side \
    "tessaline-convert, hardened" "$CONVERT -q -j 1 -o $OUT/small $files" "rm -rf $OUT/small && mkdir -p $OUT/small" \
    "tessaline-convert, unhardened" "$plain/tessaline-convert -q -j 1 -o $OUT/small $files" "rm -rf $OUT/small && mkdir -p $OUT/small"
  rm -rf "$OUT/small"
  printf '  %-42s %6s x\n' "hardened / unhardened" "$(ratio "${WALLS[0]}" "${WALLS[1]}")"
}
