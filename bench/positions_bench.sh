#!/usr/bin/env bash
# The positions section of bench/run: what --positions costs on the 200 MB record
# export, tessaline-convert --stdout with it and without, wall and processor time side
# by side (measure_cpu: the machine is shared, the processor time swings less). The
# goal: at most 5 % more processor time. The indexes make the text longer, and a large
# input's result passes through a temporary file on its way to standard output, so the
# section also shows the user time alone (the walk) and the sizes of both results.
#
# Sourced by bench/run, whose ratio, median and goal it uses, after hardening_bench.sh
# for measure_cpu.

section_positions() {
  local file=$CORPUS/records.xml plainBytes positionsBytes plainUser positionsUser
  echo
  printf 'positions: tessaline-convert --stdout with --positions and without, records.xml, %s MB\n' \
    "$(( $(stat -c %s "$file") / 1000000 ))"
  measure_cpu \
    "--stdout" "$CONVERT -q --stdout $file" true \
    "--stdout --positions" "$CONVERT -q --stdout --positions $file" true
  plainUser=$(awk '{ print $2 }' "$SCRATCH/cpu0" | median)
  positionsUser=$(awk '{ print $2 }' "$SCRATCH/cpu1" | median)
  plainBytes=$("$CONVERT" -q --stdout "$file" | wc -c)
  positionsBytes=$("$CONVERT" -q --stdout --positions "$file" | wc -c)
  printf '  %-32s %9s %9s\n' "--positions / without" "$(ratio "${WALLS[1]}" "${WALLS[0]}")" \
    "$(ratio "${CPUS[1]}" "${CPUS[0]}")"
  printf '  %-32s %9s (%s s / %s s)\n' "user time alone" "$(ratio "$positionsUser" "$plainUser")" \
    "$positionsUser" "$plainUser"
  printf '  %-32s %9s (%s MB / %s MB)\n' "result size" "$(ratio "$positionsBytes" "$plainBytes")" \
    "$((positionsBytes / 1000000))" "$((plainBytes / 1000000))"
  goal "--positions, cpu" "$(ratio "${CPUS[1]}" "${CPUS[0]}")" "<=" 1.05 x
}
