# bash completion for tessaline-convert
# Options, folders after --output, files after --files-from, the encoding names after
# --encoding, files and folders for PATH arguments.
# "-" (standard input) is offered among the options.

_tessaline_convert() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  # "--option=value": '=' breaks words in bash, so the option stands before it.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD-2]}
  fi

  COMPREPLY=()
  case $prev in
    -o | --output)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
      ;;
    --files-from)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    -e | --encoding)
      mapfile -t COMPREPLY < <(compgen -W 'windows-1252 utf-8' -- "$cur")
      return
      ;;
    -s | --separator | --ext | -j | --jobs)
      return  # free text
      ;;
  esac

  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && break
  done
  if [[ $cur == -* && $i -eq $COMP_CWORD ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-o --output -s --separator --no-tags --no-data
      -
      -e --encoding --ext --stdout -j --jobs --files-from -0 --null --attributes --csv --sync -q --quiet
      -h --help --version
      -H --with-filename --positions' -- "$cur")
    return
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -F _tessaline_convert tessaline-convert
