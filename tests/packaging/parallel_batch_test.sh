#!/usr/bin/env bash
# The README's recipes for big batches, run on this machine: GNU parallel with several
# job slots (as it would spread the batch over machines), and a batch scheduler's array
# tasks each taking every Nth entry of a shared list. Both must give results
# byte-identical to a single tessaline-convert run.
#   parallel_batch_test.sh BUILD_DIR
set -uo pipefail
convert=$(cd "$1" && pwd)/tessaline-convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# 2,000 inputs in a small tree, some with spaces, quotes or a line end in their names.
mkdir -p data
for ((i = 0; i < 2000; i++)); do
  folder=data/part$((i % 7))
  case $((i % 50)) in
    0) name="with space $i.xml" ;;
    1) name="quote'$i.xml" ;;
    2) name=$'line\nend'"$i.xml" ;;
    *) name="file$i.xml" ;;
  esac
  mkdir -p "$folder"
  printf '<r n="%d"><a>%d</a><b>text %d</b><c/></r>\n' "$i" "$i" "$((i * 7919 % 10007))" >"$folder/$name"
done
# One malformed input: it fails in every recipe and gives no result.
printf '<r><a>broken</r>\n' >data/part3/broken.xml

# One run over the whole batch.
mkdir single
"$convert" -q -o single data
single_status=$?
[[ $single_status -eq 1 ]] || { echo "FAIL: single run exited $single_status, expected 1" >&2; exit 1; }
results=$(find single -type f -printf x | wc -c)
[[ $results -eq 2000 ]] || { echo "FAIL: single run gave $results results" >&2; exit 1; }

# GNU parallel: NUL-separated names, batches of paths per call, four job slots on ":"
# (this machine); on a cluster the -S list names the machines.
mkdir spread
find data -type f -print0 |
  parallel --will-cite -0 --xargs -S 4/: -j 4 -s 4000 "$convert" -q -o spread
parallel_status=$?
[[ $parallel_status -eq 1 ]] || { echo "FAIL: parallel run exited $parallel_status, expected 1" >&2; exit 1; }

# The same with --files-from: parallel hands each slot a block of the NUL list on
# standard input.
mkdir piped
find data -type f -print0 |
  parallel --will-cite --pipe --recend '\0' --block 20k -j 4 "$convert" -q -0 --files-from - -o piped
piped_status=$?

# Array tasks: task i of n takes the entries i+1, i+1+n, i+1+2n, ... of one shared
# NUL-separated list (GNU sed's first~step address).
mkdir array
find data -type f -print0 >list0
tasks=5
for ((task = 0; task < tasks; task++)); do
  sed -z -n "$((task + 1))~${tasks}p" list0 | "$convert" -q -0 --files-from - -o array &
done
wait

failed=0
for folder in spread piped array; do
  if ! diff -r single "$folder" >"$folder.diff"; then
    echo "FAIL: $folder differs from the single run:" >&2
    head -20 "$folder.diff" >&2
    failed=1
  fi
done
[[ $piped_status -eq 1 ]] || { echo "FAIL: piped parallel run exited $piped_status, expected 1" >&2; failed=1; }
[[ $failed -eq 0 ]] || exit 1
echo "2,000 files: GNU parallel, its --files-from form and $tasks array tasks match one run"
