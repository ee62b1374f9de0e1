#!/usr/bin/env bash
# The desktop program's run against the command line on the same 10,000 small files:
# the real window on the offscreen platform presses "Start Converting" and is timed
# from the press to its "Done."; tessaline-convert -j 1 converts the same folder.
# Both write into an empty folder; runs alternate, and the medians are compared.
# The window saves its results to disk before "Done." (one flush per file system), so
# the goal sets it against tessaline-convert -j 1 --sync, which does the same; the
# window's own time for saving is shown too, and the ratios to the run without --sync
# with and without it.
#
#   source bench/desktop_run_bench.sh; section_desktop_run BUILD_DIR [FILES [PER_FOLDER]]
#   bench/desktop_run_bench.sh BUILD_DIR [FILES [PER_FOLDER]]     (on its own)
#
# FILES files (default: DESKTOP_RUN_FILES, else 10000), all in one folder or
# PER_FOLDER to a sub-folder; the window and the command line get the same list.
# Uses bench/run's goal and ratio when it is sourced from there. BENCH_RUNS sets the
# number of runs (default 3).

DESKTOP_RUN_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# median of the numbers given
desktop_run_median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

section_desktop_run() {
  local build runs files perFolder corpus program convert scratch windowTimes=() savingTimes=() cliTimes=() syncTimes=() run
  build=$(cd "${1:?usage: section_desktop_run BUILD_DIR [FILES [PER_FOLDER]]}" && pwd)
  runs=${BENCH_RUNS:-3}
  files=${2:-${DESKTOP_RUN_FILES:-10000}}
  perFolder=${3:-0}
  corpus=${CORPUS:-$DESKTOP_RUN_HERE/corpus}/desktop-small
  ((files == 10000)) || corpus+="-$files"
  ((perFolder == 0)) || corpus+="-in-$((files / perFolder))-folders"
  program=$build/bench/desktop_run
  convert=$build/tessaline-convert
  for tool in "$program" "$convert"; do
    [[ -x $tool ]] || { echo "section_desktop_run: $tool is missing (build first)" >&2; return 2; }
  done
  if [[ ! -d $corpus ]]; then
    echo "making corpus/$(basename "$corpus")/ ($files files of about 2 KB)..." >&2
    rm -rf "$corpus.part"
    "$program" --make-corpus "$corpus.part" "$files" "$perFolder" || return 2
    mv "$corpus.part" "$corpus"
  fi
  scratch=$(mktemp -d)

  echo
  printf 'desktop run: %s files of about 2 KB%s, "Start Converting" against tessaline-convert -j 1\n' \
    "$(find "$corpus" -type f | wc -l)" "$( ((perFolder == 0)) || echo " in $((files / perFolder)) folders")"
  # One unrecorded round of each warms the caches.
  for ((run = 0; run <= runs; run++)); do
    rm -rf "$scratch/out" && mkdir "$scratch/out"
    sync  # earlier runs' results are not this run's to flush
    local seconds saving times
    if ! times=$(env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" \
        "$program" "$corpus" "$scratch/out" 2>"$scratch/err"); then
      printf '  %-28s %9s   %s\n' "window" failed "$(head -c 200 "$scratch/err")"
      rm -rf "$scratch"
      return 1
    fi
    read -r seconds saving <<<"$times"
    ((run > 0)) && windowTimes+=("$seconds") && savingTimes+=("$saving")

    seconds=$(desktop_run_convert "$convert" "$corpus" "$scratch") || return 1
    ((run > 0)) && cliTimes+=("$seconds")
    seconds=$(desktop_run_convert "$convert" "$corpus" "$scratch" --sync) || return 1
    ((run > 0)) && syncTimes+=("$seconds")
  done
  rm -rf "$scratch"

  local windowWall savingWall cliWall syncWall factor factorWithout factorPlain
  windowWall=$(desktop_run_median "${windowTimes[@]}")
  savingWall=$(desktop_run_median "${savingTimes[@]}")
  cliWall=$(desktop_run_median "${cliTimes[@]}")
  syncWall=$(desktop_run_median "${syncTimes[@]}")
  factor=$(desktop_run_ratio "$windowWall" "$syncWall")
  factorPlain=$(desktop_run_ratio "$windowWall" "$cliWall")
  factorWithout=$(desktop_run_ratio "$(awk -v a="$windowWall" -v f="$savingWall" 'BEGIN { print a - f }')" "$cliWall")
  printf '  %-40s %9s\n' "command" "wall s"
  printf '  %-40s %9s   (runs: %s)\n' "window, Start Converting to \"Done.\"" "$windowWall" "${windowTimes[*]}"
  printf '  %-40s %9s   (runs: %s)\n' "  of which saving to disk" "$savingWall" "${savingTimes[*]}"
  printf '  %-40s %9s   (runs: %s)\n' "tessaline-convert -j 1 --sync" "$syncWall" "${syncTimes[*]}"
  printf '  %-40s %9s   (runs: %s)\n' "tessaline-convert -j 1" "$cliWall" "${cliTimes[*]}"
  printf '  %-40s %9s x\n' "window / -j 1, flush in the window only" "$factorPlain"
  printf '  %-40s %9s x\n' "window / -j 1, neither flushing" "$factorWithout"
  if declare -F goal >/dev/null; then
    goal "window / -j 1 --sync" "$factor" "<=" 1.3 x
  else
    printf '  goal  %-24s %8s x  <=  1.3 x  %s\n' "window / -j 1 --sync" "$factor" \
      "$(awk -v f="$factor" 'BEGIN { print (f != "n/a" && f <= 1.3) ? "ok" : "MISSED" }')"
  fi
}

# A / B with two decimals ("n/a" when B is 0).
desktop_run_ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "n/a"; else printf "%.2f", a / b }'
}

# Times one tessaline-convert -j 1 run over CORPUS into an empty folder; prints seconds.
desktop_run_convert() {
  local convert=$1 corpus=$2 scratch=$3 start end
  shift 3
  rm -rf "$scratch/out" && mkdir "$scratch/out"
  sync
  start=$(date +%s.%N)
  "$convert" -q -j 1 "$@" -o "$scratch/out" "$corpus" >/dev/null 2>"$scratch/err" || {
    printf '  %-34s %9s   %s\n' "tessaline-convert -j 1 $*" failed "$(head -c 200 "$scratch/err")" >&2
    rm -rf "$scratch"
    return 1
  }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  section_desktop_run "${1:?usage: bench/desktop_run_bench.sh BUILD_DIR [FILES [PER_FOLDER]]}" "${2:-}" "${3:-}"
fi
