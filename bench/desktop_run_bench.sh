#!/usr/bin/env bash
# The desktop program's run against the command line on the same 10,000 small files:
# the real window on the offscreen platform presses "Start Converting" and is timed
# from the press to its "Done."; tessaline-convert -j 1 converts the same folder.
# Both write into an empty folder; runs alternate, and the medians are compared.
#
#   source bench/desktop_run_bench.sh; section_desktop_run BUILD_DIR
#   bench/desktop_run_bench.sh BUILD_DIR          (on its own)
#
# Uses bench/run's goal and ratio when it is sourced from there. BENCH_RUNS sets the
# number of runs (default 3).

DESKTOP_RUN_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# median of the numbers given
desktop_run_median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

section_desktop_run() {
  local build runs corpus program convert scratch windowTimes=() cliTimes=() run start end
  build=$(cd "${1:?usage: section_desktop_run BUILD_DIR}" && pwd)
  runs=${BENCH_RUNS:-3}
  corpus=$DESKTOP_RUN_HERE/corpus/desktop-small
  program=$build/bench/desktop_run
  convert=$build/tessaline-convert
  for tool in "$program" "$convert"; do
    [[ -x $tool ]] || { echo "section_desktop_run: $tool is missing (build first)" >&2; return 2; }
  done
  if [[ ! -d $corpus ]]; then
    echo "making corpus/desktop-small/ (10,000 files of about 2 KB)..." >&2
    rm -rf "$corpus.part"
    "$program" --make-corpus "$corpus.part" 10000 || return 2
    mv "$corpus.part" "$corpus"
  fi
  scratch=$(mktemp -d)

  echo
  printf 'desktop run: %s files of about 2 KB, "Start Converting" against tessaline-convert -j 1\n' \
    "$(find "$corpus" -type f | wc -l)"
  # One unrecorded round of each warms the caches.
  for ((run = 0; run <= runs; run++)); do
    rm -rf "$scratch/out" && mkdir "$scratch/out"
    local seconds
    if ! seconds=$(env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" \
        "$program" "$corpus" "$scratch/out" 2>"$scratch/err"); then
      printf '  %-28s %9s   %s\n' "window" failed "$(head -c 200 "$scratch/err")"
      rm -rf "$scratch"
      return 1
    fi
    ((run > 0)) && windowTimes+=("$seconds")

    rm -rf "$scratch/out" && mkdir "$scratch/out"
    start=$(date +%s.%N)
    "$convert" -q -j 1 -o "$scratch/out" "$corpus" >/dev/null 2>"$scratch/err" || {
      printf '  %-28s %9s   %s\n' "tessaline-convert -j 1" failed "$(head -c 200 "$scratch/err")"
      rm -rf "$scratch"
      return 1
    }
    end=$(date +%s.%N)
    ((run > 0)) && cliTimes+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  done
  rm -rf "$scratch"

  local windowWall cliWall factor
  windowWall=$(desktop_run_median "${windowTimes[@]}")
  cliWall=$(desktop_run_median "${cliTimes[@]}")
  factor=$(awk -v a="$windowWall" -v b="$cliWall" 'BEGIN { if (b + 0 == 0) print "n/a"; else printf "%.2f", a / b }')
  printf '  %-28s %9s\n' "command" "wall s"
  printf '  %-28s %9s   (runs: %s)\n' "window, Start Converting" "$windowWall" "${windowTimes[*]}"
  printf '  %-28s %9s   (runs: %s)\n' "tessaline-convert -j 1" "$cliWall" "${cliTimes[*]}"
  if declare -F goal >/dev/null; then
    goal "window / command line" "$factor" "<=" 1.3 x
  else
    printf '  goal  %-24s %8s x  <=  1.3 x  %s\n' "window / command line" "$factor" \
      "$(awk -v f="$factor" 'BEGIN { print (f != "n/a" && f <= 1.3) ? "ok" : "MISSED" }')"
  fi
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  section_desktop_run "${1:?usage: bench/desktop_run_bench.sh BUILD_DIR}"
fi
