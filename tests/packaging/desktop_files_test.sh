#!/usr/bin/env bash
# The files that make Tessaline a desktop application: the menu entry and the
# metainfo pass their validators, the manual pages format without a warning and cover
# every option, and the bash completion completes what each option expects.
#   desktop_files_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Validators: no error, and desktop-file-validate prints nothing at all.
desktop=$source_dir/packaging/example.tessaline.Tessaline.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z $out ]] || fail "desktop-file-validate says: $out"
grep -qx 'Exec=tessaline %F' "$desktop" || fail "the menu entry does not pass files with %F"
grep -qx 'MimeType=application/xml;text/xml;' "$desktop" || fail "the menu entry lacks the XML types"
metainfo=$build/packaging/example.tessaline.Tessaline.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo lacks the licence"

# Manual pages: groff and man format them without a single warning.
for page in tessaline tessaline-convert; do
  source_page=$build/packaging/man/$page.1
  out=$(LC_ALL=C.UTF-8 groff -ww -z -man -Tutf8 "$source_page" 2>&1)
  [[ -z $out ]] || fail "groff warns about $page.1: $out"
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$build/packaging/man/$page.1.gz" 2>&1 >/dev/null)
  [[ -z $out ]] || fail "man warns about $page.1.gz: $out"
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$source_page" 2>/dev/null | col -b)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" DIAGNOSTICS EXAMPLES; do
    grep -q "^$section\$" <<<"$rendered" || fail "$page.1 has no $section section"
  done
  grep -q "Tessaline $(
    "$build/tessaline-convert" --version | cut -d' ' -f2)" <<<"$rendered" ||
    fail "$page.1 does not carry the program's version"
done

# Every option the programs' --help names is in their manual page, and every
# option of tessaline-convert is offered by both completions.
options_of() { "$1" --help | grep -oE -- '(^|[ ,])--?[a-z0-9][a-z0-9-]*' | tr -d ' ,' | sort -u; }
convert_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$build/packaging/man/tessaline-convert.1" 2>/dev/null | col -b)
window_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$build/packaging/man/tessaline.1" 2>/dev/null | col -b)
convert_options=$(options_of "$build/tessaline-convert")
[[ $(wc -l <<<"$convert_options") -ge 10 ]] || fail "too few options found in --help: $convert_options"
bash_completion=$source_dir/packaging/completion/tessaline-convert.bash
zsh_completion=$source_dir/packaging/completion/_tessaline-convert
for option in $convert_options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$convert_page" || fail "tessaline-convert.1 lacks $option"
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" "$bash_completion" || fail "bash completion lacks $option"
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" "$zsh_completion" || fail "zsh completion lacks $option"
done
for option in $(options_of "$build/tessaline"); do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$window_page" || fail "tessaline.1 lacks $option"
done

# Bash completion: what each position completes to.
bash_test=$(mktemp -d)
trap 'rm -rf "$bash_test"' EXIT
mkdir -p "$bash_test/out dir" "$bash_test/other"
touch "$bash_test/list.txt" "$bash_test/data.xml"
complete_words() {  # the completions for the words given; the last is the one completed
  (
    cd "$bash_test" || exit 1
    # shellcheck source=/dev/null
    source "$bash_completion"
    COMP_WORDS=(tessaline-convert "$@")
    COMP_CWORD=$#
    _tessaline_convert
    printf '%s\n' "${COMPREPLY[@]}" | sort
  )
}
check_completion() {  # expected (lines joined by '|'), then the words
  local expected=$1
  shift
  local got
  got=$(complete_words "$@" | paste -sd'|')
  [[ $got == "$expected" ]] || fail "completing '$*': expected '$expected', got '$got'"
}
check_completion 'utf-8|windows-1252' -e ''
check_completion 'utf-8' --encoding u
check_completion 'utf-8|windows-1252' --encoding =
check_completion 'windows-1252' --encoding = w
check_completion 'other|out dir' -o ''
check_completion 'out dir' --output = ou
check_completion 'list.txt' --files-from l
check_completion '' -s ''
check_completion '' --jobs ''
check_completion '--no-data|--no-tags|--null' --n
check_completion '-0' -0
check_completion 'data.xml' d
# After "--", a word starting with "-" is a file name, not an option.
touch "$bash_test/-x.xml"
check_completion '-x.xml' -- -x
check_completion 'data.xml' -q --stdout d

# zsh completion: it parses.
if command -v zsh >/dev/null; then
  zsh -n "$zsh_completion" || fail "zsh completion does not parse"
fi

[[ $failures -eq 0 ]] || { echo "$failures failure(s)" >&2; exit 1; }
echo "desktop files, manual pages and completion: all good"
