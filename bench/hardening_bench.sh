#!/usr/bin/env bash
# The hardening section of bench/run: what the hardening flags (cmake/hardening.cmake)
# cost. tessaline-convert is built once more without them (TESSALINE_HARDENING=OFF),
# otherwise as the measured build was configured (build type, compiler, flags, the
# project's options), in a build folder of its own beside it (BUILDDIR-unhardened), and
# both run on the 200 MB record export and on the 10,000 small files.
# BENCH_HARDENING_EACH=1 also builds it with each compiler flag alone
# (BUILDDIR-hardening-FLAG) and measures those on the record export.
#
# Sourced by bench/run, whose ratio it uses.

# cache_value NAME: NAME's value in the measured build's CMake cache (empty if unset).
cache_value() {
  sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt" | head -n 1
}

# plain_build NAME [FLAG]: prints the folder of tessaline-convert built without the
# hardening flags, configured as the measured build but for them (the core alone, no
# tests), in BUILDDIR-NAME; with FLAG, built with that one flag alone.
plain_build() {
  local source=$HERE/.. folder=$BUILD-$1 flag=${2:-} name value
  local -a options=(-DTESSALINE_HARDENING=OFF -DTESSALINE_CORE_ONLY=ON -DTESSALINE_TESTS=OFF)
  while IFS= read -r name; do
    case $name in
      TESSALINE_HARDENING | TESSALINE_CORE_ONLY | TESSALINE_TESTS) ;;
      *) value=$(cache_value "$name") && [[ -n $value ]] && options+=("-D$name=$value") ;;
    esac
  done < <(sed -n -E 's/^((TESSALINE_[A-Z0-9_]+|CMAKE_BUILD_TYPE|CMAKE_CXX_COMPILER|CMAKE_CXX_FLAGS[A-Z_]*|CMAKE_TOOLCHAIN_FILE|CMAKE_EXE_LINKER_FLAGS[A-Z_]*)):(BOOL|STRING|PATH|FILEPATH)=.*/\1/p' \
    "$BUILD/CMakeCache.txt")
  [[ -z $flag ]] || options+=("-DCMAKE_CXX_FLAGS=$(cache_value CMAKE_CXX_FLAGS) $flag")
  cmake -S "$source" -B "$folder" -G Ninja "${options[@]}" >"$SCRATCH/$1-configure.log" 2>&1 ||
    { cat "$SCRATCH/$1-configure.log" >&2; return 1; }
  cmake --build "$folder" -j2 --target tessaline-convert >"$SCRATCH/$1-build.log" 2>&1 ||
    { tail -n 30 "$SCRATCH/$1-build.log" >&2; return 1; }
  (cd "$folder" && pwd)
}

# measure_cpu LABEL COMMAND PREPARE [LABEL COMMAND PREPARE]...: as bench/run's
# measure_side_by_side (one warm-up run each, then RUNS rounds taking the commands in
# turn), but with the processor time (user and system, every thread) beside the wall
# time: on this shared machine the wall time of a run swings with the others' load more
# than a few per cent, the processor time much less. Prints a row per command with both
# medians and sets WALLS[i] and CPUS[i] (s).
measure_cpu() {
  local -a labels=() commands=() prepares=()
  while (($# >= 3)); do
    labels+=("$1")
    commands+=("$2")
    prepares+=("$3")
    shift 3
  done
  WALLS=()
  CPUS=()
  local i round TIMEFORMAT='%3R %3U %3S'
  for i in "${!commands[@]}"; do
    bash -c "${prepares[i]}"
    bash -c "exec ${commands[i]}" >/dev/null 2>&1 || { echo "  ${labels[i]}: failed" >&2; return 1; }
    : > "$SCRATCH/cpu$i"
  done
  for ((round = 0; round < RUNS; round++)); do
    for i in "${!commands[@]}"; do
      bash -c "${prepares[i]}"
      { time bash -c "exec ${commands[i]}" >/dev/null 2>&1; } 2>> "$SCRATCH/cpu$i"
    done
  done
  printf '  %-32s %9s %9s\n' "command" "wall s" "cpu s"
  for i in "${!commands[@]}"; do
    WALLS[i]=$(awk '{ print $1 }' "$SCRATCH/cpu$i" | median)
    CPUS[i]=$(awk '{ print $2 + $3 }' "$SCRATCH/cpu$i" | median)
    printf '  %-32s %9s %9s\n' "${labels[i]}" "${WALLS[i]}" "${CPUS[i]}"
  done
}

# median: the median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.3f", m }'
}

section_hardening() {
  local file=$CORPUS/records.xml files=$CORPUS/small plain type
  echo
  if [[ $(cache_value TESSALINE_HARDENING) == OFF || $(cache_value TESSALINE_SANITIZE) == ON ]]; then
    echo "hardening: $BUILD is built without the hardening flags itself; nothing to compare"
    return 0
  fi
  plain=$(plain_build unhardened) || { echo "hardening: the unhardened build failed" >&2; return 1; }
  type=$(cache_value CMAKE_BUILD_TYPE)
  printf 'hardening: tessaline-convert with the hardening flags and without (%s), build type %s\n' \
    "$plain" "${type:-RelWithDebInfo (the default)}"
  printf 'records.xml, %s MB\n' "$(( $(stat -c %s "$file") / 1000000 ))"
  measure_cpu \
    "hardened" "$CONVERT -q -o $OUT $file" "rm -f $OUT/records.txt" \
    "TESSALINE_HARDENING=OFF" "$plain/tessaline-convert -q -o $OUT $file" "rm -f $OUT/records.txt"
  rm -f "$OUT/records.txt"
  printf '  %-32s %9s %9s\n' "hardened / unhardened" "$(ratio "${WALLS[0]}" "${WALLS[1]}")" \
    "$(ratio "${CPUS[0]}" "${CPUS[1]}")"
  printf 'small/: %s files of about 2 KB, -j 1\n' "$(find "$files" -type f | wc -l)"
  measure_cpu \
    "hardened" "$CONVERT -q -j 1 -o $OUT/small $files" "rm -rf $OUT/small && mkdir -p $OUT/small" \
    "TESSALINE_HARDENING=OFF" "$plain/tessaline-convert -q -j 1 -o $OUT/small $files" "rm -rf $OUT/small && mkdir -p $OUT/small"
  rm -rf "$OUT/small"
  printf '  %-32s %9s %9s\n' "hardened / unhardened" "$(ratio "${WALLS[0]}" "${WALLS[1]}")" \
    "$(ratio "${CPUS[0]}" "${CPUS[1]}")"
  [[ ${BENCH_HARDENING_EACH:-0} == 1 ]] || return 0

  # One flag at a time, on the record export (the hot path of a big conversion).
  local -a rows=("TESSALINE_HARDENING=OFF" "$plain/tessaline-convert -q -o $OUT $file" "rm -f $OUT/records.txt")
  local flag name folder
  for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2 -fstack-clash-protection -fcf-protection; do
    name=${flag#-}
    folder=$(plain_build "hardening-${name//[^A-Za-z0-9]/-}" "$flag") ||
      { echo "hardening: the build with $flag alone failed" >&2; return 1; }
    rows+=("$flag" "$folder/tessaline-convert -q -o $OUT $file" "rm -f $OUT/records.txt")
  done
  rows+=("hardened" "$CONVERT -q -o $OUT $file" "rm -f $OUT/records.txt")
  printf 'records.xml, each flag alone\n'
  measure_cpu "${rows[@]}"
  rm -f "$OUT/records.txt"
  local i
  for ((i = 1; i < ${#WALLS[@]}; i++)); do
    printf '  %-32s %9s %9s\n' "${rows[i * 3]} / OFF" "$(ratio "${WALLS[i]}" "${WALLS[0]}")" \
      "$(ratio "${CPUS[i]}" "${CPUS[0]}")"
  done
}
