# The folder-scan section of the benchmarks, sourced by bench/run:
#   section_scan BUILD_DIR
# Builds (once) a tree of 100,000 files in 2,000 folders under bench/corpus/scan-tree
# and times, side by side on the warm tree, `find DIR -iname '*.xml'`, the core's
# scan (scan_core) and the scan through the real window offscreen (scan_window),
# each the best of three runs, in wall and processor time. The window's figures are
# those of the press of "Add All XML File(s) In Folder" itself; its longest gap is
# the longest the GUI thread went without serving a 1 ms timer. Goal: each scan
# within 2x find.

SCAN_BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# 40 folders with 49 sub-folders each: 2,000 folders, each with 40 .xml and 10 .txt
# files. Built aside and moved in place, so an interrupted build is made again.
scan_bench_make_tree() {
  local tree="$1"
  [ -d "$tree" ] && return 0
  local work="$tree.partial"
  rm -rf "$work"
  local top sub folder
  for top in $(seq -w 1 40); do
    for sub in "" $(seq -w 1 49); do
      folder="$work/t$top${sub:+/s$sub}"
      mkdir -p "$folder" || return 1
      touch "$folder"/record{01..40}.xml "$folder"/notes{01..10}.txt || return 1
    done
  done
  mv "$work" "$tree"
}

# Runs a command three times. Prints, for the run with the best wall time: wall ms,
# processor ms (user + system), then the command's last output line.
scan_bench_best_of_3() {
  local out best="" best_line="" timing wall user sys wall_ms cpu_ms run
  out=$(mktemp)
  for run in 1 2 3; do
    timing=$( { TIMEFORMAT='%3R %3U %3S'; time "$@" >"$out" 2>/dev/null; } 2>&1 )
    read -r wall user sys <<<"$timing"
    wall_ms=$(awk -v s="$wall" 'BEGIN { printf "%d", s * 1000 }')
    cpu_ms=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }')
    if [ -z "$best" ] || [ "$wall_ms" -lt "$best" ]; then
      best=$wall_ms
      best_line="$wall_ms $cpu_ms $(tail -n 1 "$out")"
    fi
  done
  rm -f "$out"
  echo "$best_line"
}

section_scan() {
  local build="${1:?usage: section_scan BUILD_DIR}"
  local tree="$SCAN_BENCH_DIR/corpus/scan-tree"
  echo "== Folder scan: 100,000 files in 2,000 folders, pattern *.xml =="
  if ! cmake --build "$build" --target scan_core scan_window >/dev/null; then
    echo "scan: the programs scan_core and scan_window could not be built"
    return 1
  fi
  scan_bench_make_tree "$tree" || return 1
  find "$tree" >/dev/null  # warm the tree for everyone

  local find_line core_line window_line
  find_line=$(scan_bench_best_of_3 sh -c 'find "$1" -iname "*.xml" | wc -l' sh "$tree")
  core_line=$(scan_bench_best_of_3 "$build/scan_core" "$tree" "*.xml")
  window_line=$(scan_bench_best_of_3 "$build/scan_window" "$tree")

  local find_ms find_cpu find_n core_ms core_cpu core_n
  local process_ms process_cpu window_n window_ms window_cpu ticks gap_ms
  read -r find_ms find_cpu find_n <<<"$find_line"
  read -r core_ms core_cpu core_n <<<"$core_line"
  # "rows N wall_ms W cpu_ms C ticks T longest_gap_ms G"
  read -r process_ms process_cpu _ window_n _ window_ms _ window_cpu _ ticks _ gap_ms \
    <<<"$window_line"

  awk -v f="$find_ms" -v fc="$find_cpu" -v fn="$find_n" \
      -v c="$core_ms" -v cc="$core_cpu" -v cn="$core_n" \
      -v w="$window_ms" -v wc="$window_cpu" -v wn="$window_n" \
      -v p="$process_ms" -v pc="$process_cpu" -v t="$ticks" -v g="$gap_ms" 'BEGIN {
    if (f < 1) f = 1
    if (fc < 1) fc = 1
    printf "%-32s %7s %8s %8s %9s %9s\n", "", "files", "wall ms", "cpu ms", "wall/find", "cpu/find"
    printf "%-32s %7d %8d %8d %9s %9s\n", "find -iname *.xml", fn, f, fc, "1.00", "1.00"
    printf "%-32s %7d %8d %8d %9.2f %9.2f\n", "core scan (scan_core)", cn, c, cc, c / f, cc / fc
    printf "%-32s %7d %8.0f %8.0f %9.2f %9.2f\n", "window scan (the button press)", wn, w, wc, w / f, wc / fc
    printf "%-32s %7s %8d %8d\n", "  window program, start to exit", "", p, pc
    printf "window responsiveness: %d timer rounds, longest GUI-thread gap %.1f ms\n", t, g
    printf "goal, scans within 2x find (wall): core %s, window %s\n",
           (c <= 2 * f ? "met" : "NOT met"), (w <= 2 * f ? "met" : "NOT met")
  }'
  if [ "$core_n" != "$find_n" ] || [ "$window_n" != "$find_n" ]; then
    echo "scan: the file counts differ (find $find_n, core $core_n, window $window_n)"
    return 1
  fi
}
