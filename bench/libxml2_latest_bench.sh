#!/usr/bin/env bash
# The libxml2 section of bench/run: the parse-only floor and tessaline-convert linked
# against the newest libxml2 Debian has (2.15, built by scripts/build-libxml2), on the
# 200 MB record export, as ratios against the default build's floor (the system's
# libxml2). It uses make test's build-libxml2-latest/ and builds there what is missing.
#
# Sourced by bench/run, whose measure_side_by_side, ratio and table_head it uses.

# latest_build: prints the folder of the build against the newest libxml2, with the
# floor and the tool built in it.
latest_build() {
  local source=$HERE/.. folder=$HERE/../build-libxml2-latest prefix
  prefix=$("$source/scripts/build-libxml2" --print-prefix)
  if [[ ! -f $folder/build.ninja ]]; then
    cmake -S "$source" -B "$folder" -G Ninja -DTESSALINE_CORE_ONLY=ON \
      -DTESSALINE_LIBXML2_PREFIX="$prefix" >/dev/null
  fi
  cmake --build "$folder" -j2 --target parse_floor tessaline-convert >/dev/null
  (cd "$folder" && pwd)
}

section_libxml2_latest() {
  local file=$CORPUS/records.xml latest version system
  latest=$(latest_build)
  system=$(pkg-config --modversion libxml-2.0 2>/dev/null || echo system)
  version=$(awk -F'"' '/define LIBXML_DOTTED_VERSION/ { print $2 }' \
    "$("$HERE/../scripts/build-libxml2" --print-prefix)/include/libxml2/libxml/xmlversion.h")
  echo
  printf 'floor and tessaline-convert against libxml2 %s: records.xml, %s MB\n' \
    "$version" "$(( $(stat -c %s "$file") / 1000000 ))"
  table_head
  measure_side_by_side \
    "parse floor, libxml2 $system" "$FLOOR $file" true \
    "parse floor, libxml2 $version" "$latest/bench/parse_floor $file" true \
    "tessaline-convert, $version" "$latest/tessaline-convert -q -o $OUT $file" "rm -f $OUT/records.txt" \
    "tessaline-convert, $system" "$CONVERT -q -o $OUT $file" "rm -f $OUT/records.txt"
  rm -f "$OUT/records.txt"
  printf '  %-42s %6s x\n' "floor $version / floor $system" "$(ratio "${WALLS[1]}" "${WALLS[0]}")"
  printf '  %-42s %6s x\n' "tessaline-convert $version / floor $system" "$(ratio "${WALLS[2]}" "${WALLS[0]}")"
  printf '  %-42s %6s x\n' "tessaline-convert $system / floor $system" "$(ratio "${WALLS[3]}" "${WALLS[0]}")"
}
