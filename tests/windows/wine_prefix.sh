# Fresh wine prefixes for the installer's tests, sourced by them.
# FreshWinePrefix TEMPLATE DEST: DEST becomes a new prefix, as wineboot makes one, and
# WINEPREFIX points at it. wineboot takes about 20 seconds, so it runs once into
# TEMPLATE (kept in the build folder) and each prefix is a copy: hard links for the
# system's files, which nothing here writes, real copies of the registry and the
# user's folders, which the installer writes.

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
# Only prefixes made here are ever used (and ended).
unset WINEPREFIX

FreshWinePrefix() {
  local template="$1" dest="$2"
  (
    flock 9
    if [[ ! -f "$template/.ready" ]]; then
      rm -rf "$template"
      if ! WINEPREFIX="$template" timeout 300 wineboot --init >"$template.log" 2>&1; then
        echo "wine_prefix: wineboot could not make $template; see $template.log" >&2
        exit 1
      fi
      WINEPREFIX="$template" timeout 60 wineserver --wait || true
      touch "$template/.ready"
    fi
  ) 9>"$template.lock" || return 1
  rm -rf "$dest"
  cp -al "$template" "$dest"
  local file
  for file in "$template"/*.reg "$template"/drive_c/windows/*.ini; do
    [[ -f "$file" ]] && cp --remove-destination "$file" "$dest/${file#"$template"/}"
  done
  rm -rf "$dest/drive_c/users" "$dest/drive_c/ProgramData"
  cp -a "$template/drive_c/users" "$dest/drive_c/users"
  [[ -d "$template/drive_c/ProgramData" ]] && cp -a "$template/drive_c/ProgramData" "$dest/drive_c/ProgramData"
  export WINEPREFIX="$dest"
}

# Ends the wine server of the current prefix and waits for it, so that its registry
# is on disk and nothing of it runs on.
EndWine() {
  [[ -n "${WINEPREFIX:-}" ]] || return 0
  wineserver -k 2>/dev/null || true
  wineserver --wait 2>/dev/null || true
}

# The Linux path of a Windows path inside the current prefix (C:\... only).
UnixPath() {
  local path="${1//\\//}"
  printf '%s/drive_c%s' "$WINEPREFIX" "${path#[Cc]:}"
}
