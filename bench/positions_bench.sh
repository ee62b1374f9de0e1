#!/usr/bin/env bash
# The positions section of bench/run: what --positions costs on the 200 MB record
# export, tessaline-convert --stdout with it and without, wall and processor time side
# by side (measure_cpu: the machine is shared, the processor time swings less). The
# goal: at most 5 % more processor time.
#
# Sourced by bench/run, whose ratio and goal it uses, after hardening_bench.sh for
# measure_cpu.

section_positions() {
  local file=$CORPUS/records.xml
  echo
  printf 'positions: tessaline-convert --stdout with --positions and without, records.xml, %s MB\n' \
    "$(( $(stat -c %s "$file") / 1000000 ))"
  measure_cpu \
    "--stdout" "$CONVERT -q --stdout $file" true \
    "--stdout --positions" "$CONVERT -q --stdout --positions $file" true
  printf '  %-32s %9s %9s\n' "--positions / without" "$(ratio "${WALLS[1]}" "${WALLS[0]}")" \
    "$(ratio "${CPUS[1]}" "${CPUS[0]}")"
  goal "--positions, cpu" "$(ratio "${CPUS[1]}" "${CPUS[0]}")" "<=" 1.05 x
}
