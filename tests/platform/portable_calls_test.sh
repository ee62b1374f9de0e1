#!/usr/bin/env bash
# The portable build (TESSALINE_PORTABLE_POSIX) calls nothing that only Linux has, and
# reads nothing under /proc: what it builds on Linux is what macOS and the BSDs get.
#
#   portable_calls_test.sh FILE...   (the core library, the command-line tool)
set -euo pipefail

linux_only='renameat2|syncfs|sync_file_range|posix_fadvise(64)?|statx|pipe2|dup3|accept4|getdents(64)?|sched_getaffinity|fallocate(64)?|copy_file_range|splice|signalfd|eventfd|epoll_[a-z_]+|inotify_[a-z_0-9]+|memfd_create'
status=0
for file in "$@"; do
  calls=$( { nm --undefined-only "$file" 2>/dev/null; nm --dynamic --undefined-only "$file" 2>/dev/null; } |
    awk '{print $NF}' | sed 's/@.*//' | grep -Ex "$linux_only" | sort -u || true)
  if [[ -n $calls ]]; then
    echo "$file calls what only Linux has:" $calls >&2
    status=1
  fi
  if strings -a "$file" | grep -q '/proc/'; then
    echo "$file names a path under /proc" >&2
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "none of the Linux-only calls in:" "$@"
exit $status
