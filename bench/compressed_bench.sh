#!/usr/bin/env bash
# The compressed section of bench/run: tessaline-convert on the 200 MB record export
# compressed with gzip -6 and with zstd -3 (made once beside it in the corpus folder),
# against the larger of two floors: the format's own tool decompressing the file to
# nothing (gzip -dc, zstd -dc) and the conversion of the uncompressed file. The engine
# decompresses on its read-ahead thread while the parser works, so a conversion should
# cost little more than the slower of the two. Processor time stands beside wall time,
# as in the hardening section: the machine's load moves the wall time more.
#
# Sourced by bench/run, whose ensure_file, ratio and goal it uses, and hardening_bench.sh's
# measure_cpu. BENCH_ONLY=compressed runs it alone.

# ensure_compressed FORMAT LEVEL SUFFIX: corpus/records.xml.SUFFIX, made once.
ensure_compressed() {
  local tool=$1 level=$2 suffix=$3 file=$CORPUS/records.xml
  if [[ ! -f $file.$suffix ]]; then
    echo "making corpus/records.xml.$suffix ($tool $level)..." >&2
    "$tool" "$level" -c < "$file" > "$file.$suffix.part"
    mv "$file.$suffix.part" "$file.$suffix"
  fi
}

section_compressed() {
  local file=$CORPUS/records.xml format tool level suffix floor
  ensure_file records 200
  ensure_compressed gzip -6 gz
  ensure_compressed zstd -3 zst
  echo
  printf 'compressed: records.xml, %s MB; gzip -6 %s MB, zstd -3 %s MB\n' \
    "$(( $(stat -L -c %s "$file") / 1000000 ))" "$(( $(stat -L -c %s "$file.gz") / 1000000 ))" \
    "$(( $(stat -L -c %s "$file.zst") / 1000000 ))"
  for format in "gzip -6 gz" "zstd -3 zst"; do
    read -r tool level suffix <<<"$format"
    printf '%s %s\n' "$tool" "$level"
    measure_cpu \
      "tessaline-convert .$suffix" "$CONVERT -q -o $OUT $file.$suffix" "rm -f $OUT/records.txt" \
      "$tool -dc" "$tool -dc $file.$suffix" ":" \
      "tessaline-convert .xml" "$CONVERT -q -o $OUT $file" "rm -f $OUT/records.txt"
    rm -f "$OUT/records.txt"
    floor=$(awk -v a="${WALLS[1]}" -v b="${WALLS[2]}" 'BEGIN { print (a > b ? a : b) }')
    printf '  %-32s %9s %9s\n' ".$suffix / max(-dc, .xml)" "$(ratio "${WALLS[0]}" "$floor")" \
      "$(ratio "${CPUS[0]}" "$(awk -v a="${CPUS[1]}" -v b="${CPUS[2]}" 'BEGIN { print a + b }')")"
    goal "$tool input" "$(ratio "${WALLS[0]}" "$floor")" "<=" 1.15 "x"
  done
  echo "  (cpu column: the conversion's processor time over the tool's and the plain conversion's together)"
}
