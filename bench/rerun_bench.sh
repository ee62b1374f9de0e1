#!/usr/bin/env bash
# The re-run section of bench/run: 10,000 small files converted again into a folder
# that already holds every result, against the same run into an empty folder, with
# one worker and with two, all four measured in the same interleaved rounds. Once on
# the file system of the results folder bench/out/ and, when the bench runs as root,
# once more on an ext4 image with default options (mkfs.ext4, mounted from a loop
# device). Goal: a re-run within 1.3x the run into an empty folder.
#
# Sourced by bench/run, whose measure_side_by_side, goal, ratio and table_head it uses.

# rerun_measure TITLE FOLDER: the four runs with their results under FOLDER.
rerun_measure() {
  local title=$1 folder=$2 files=$CORPUS/small
  echo
  printf 'small/ again: %s files whose results are already present, %s\n' \
    "$(find "$files" -type f | wc -l)" "$title"
  table_head
  # The runs into an existing folder find it full: the first, untimed run of each
  # fills it. Every run starts with everything on the disk, as a second run some time
  # after the first does: results not written out yet have no blocks to free.
  measure_side_by_side \
    "-j 1, into an empty folder" "$CONVERT -q -j 1 -o $folder/empty1 $files" "rm -rf $folder/empty1 && mkdir -p $folder/empty1 && sync" \
    "-j 1, results present" "$CONVERT -q -j 1 -o $folder/again1 $files" "mkdir -p $folder/again1 && sync" \
    "-j 2, into an empty folder" "$CONVERT -q -j 2 -o $folder/empty2 $files" "rm -rf $folder/empty2 && mkdir -p $folder/empty2 && sync" \
    "-j 2, results present" "$CONVERT -q -j 2 -o $folder/again2 $files" "mkdir -p $folder/again2 && sync"
  goal "-j 1 again / empty" "$(ratio "${WALLS[1]}" "${WALLS[0]}")" "<=" 1.3 x
  goal "-j 2 again / empty" "$(ratio "${WALLS[3]}" "${WALLS[2]}")" "<=" 1.3 x
  rm -rf "$folder/empty1" "$folder/again1" "$folder/empty2" "$folder/again2"
}

# rerun_ext4_image FOLDER: makes and mounts a fresh ext4 image at FOLDER. Prints why
# not and fails when it can't.
rerun_ext4_image() {
  local folder=$1
  if ((EUID != 0)); then
    echo "not running as root"
    return 1
  fi
  command -v mkfs.ext4 >/dev/null || { echo "mkfs.ext4 is missing"; return 1; }
  mkdir -p "$folder"
  # Room for four sets of results and the journal.
  truncate -s 1G "$SCRATCH/ext4.img" &&
    mkfs.ext4 -q -F "$SCRATCH/ext4.img" >/dev/null 2>"$SCRATCH/mkfs.err" ||
    { echo "mkfs.ext4 failed: $(head -c 200 "$SCRATCH/mkfs.err")"; return 1; }
  mount -o loop "$SCRATCH/ext4.img" "$folder" 2>"$SCRATCH/mount.err" ||
    { echo "the image could not be mounted: $(head -c 200 "$SCRATCH/mount.err")"; rm -f "$SCRATCH/ext4.img"; return 1; }
}

section_rerun() {
  local where why image=$SCRATCH/ext4
  where=$(findmnt -n -o FSTYPE,OPTIONS -T "$OUT" 2>/dev/null | awk '{ print $1 ", " $2 }')
  rerun_measure "results on this machine's file system (${where:-unknown})" "$OUT/rerun"
  if why=$(rerun_ext4_image "$image"); then
    rerun_measure "results on an ext4 image with default options ($(findmnt -n -o OPTIONS -T "$image"))" "$image"
    umount "$image"
    rm -f "$SCRATCH/ext4.img"
  else
    echo
    echo "small/ again on an ext4 image: not measured, $why"
  fi
}
