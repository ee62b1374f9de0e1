#!/usr/bin/env bash
# The Windows installer under wine:
#   tests/windows/installer_test.sh WINDOWS_BUILD LINUX_BUILD
# WINDOWS_BUILD holds the installer and the package folder it was made from (make
# windows-installer); LINUX_BUILD holds the Linux tessaline-convert, whose results the
# installed programs must match byte for byte. Each case runs in a fresh wine prefix:
# - install, uninstall, install again: the files, the shortcut, "Open with", the
#   verbs and the "Apps & features" entry are there; the installed tool converts the
#   samples; uninstalling leaves nothing but the program's settings; installed again,
#   the window started through the folder verb's command (with a folder of two files)
#   lists both and, on "Start Converting" (pressed with xdotool on a virtual display),
#   writes both results where the settings kept from before the uninstall say;
# - an upgrade over an older version that shipped a file this one doesn't.
set -euo pipefail

build="$(cd "$1" && pwd)"
linux="$(cd "$2" && pwd)"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
source "$source_dir/tests/windows/wine_prefix.sh"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="tessaline-$version-windows-x64"
setup="$build/$name-setup.exe"
stage="$build/package/$name"
for needed in "$setup" "$stage/tessaline.exe" "$linux/tessaline-convert"; do
  [[ -e "$needed" ]] || { echo "installer_test: $needed is missing" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
Cleanup() {
  EndWine
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap Cleanup EXIT
failures=0
Fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
start=$SECONDS
Step() { echo "installer_test: [$((SECONDS - start)) s] $*"; }

# Windows paths of this machine's files (drive Z: is /).
WinPath() { local path="${1//\//\\}"; printf 'Z:%s' "$path"; }

user="$(id -un)"
UserFolder() { printf '%s/drive_c/users/%s' "$WINEPREFIX" "$user"; }
install_win='C:\users\'"$user"'\AppData\Local\Programs\Tessaline'
settings_key='HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Quorvanta\Tessaline'
classes='HKEY_CURRENT_USER\Software\Classes'
uninstall_key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaline'

# The registry keys this installer writes, dumped with reg query into FILE.
DumpRegistry() {
  {
    wine reg query "$classes" /s || true
    wine reg query 'HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s || true
    wine reg query "$settings_key" /s || true
  } 2>/dev/null | tr -d '\r' >"$1"
}
# RegGet DUMP KEY NAME: prints "TYPE DATA" of the value NAME ("(Default)" for the
# default one) of KEY; fails when KEY has no such value.
RegGet() {
  KEY="$2" NAME="$3" awk '
    BEGIN { key = ENVIRON["KEY"]; name = ENVIRON["NAME"] }
    /^HKEY_/ { current = $0; next }
    current == key {
      n = split($0, field, /    /)
      if (n >= 3 && field[2] == name) {
        data = field[4]
        for (i = 5; i <= n; i++) data = data "    " field[i]
        print field[3] " " data
        found = 1
        exit
      }
    }
    END { exit !found }' "$1"
}
ExpectValue() {  # DUMP KEY NAME "TYPE DATA"
  local got
  if ! got="$(RegGet "$1" "$2" "$3")"; then
    Fail "$2: no value $3"
  elif [[ "$got" != "$4" ]]; then
    Fail "$2: $3 is '$got', expected '$4'"
  fi
}

Install() {  # SETUP [/D=FOLDER]
  wine "$@" || Fail "$(basename "$1") $* ended with status $?"
  wineserver --wait
}
# The uninstaller copies itself to the temporary folder and returns at once; the
# copy does the work, so wait for the wine server to see every process end.
Uninstall() {
  local dump="$work/uninstall.reg" command
  DumpRegistry "$dump"
  command="$(RegGet "$dump" "$uninstall_key" QuietUninstallString)" || { Fail "no QuietUninstallString"; return; }
  [[ "$command" == "REG_SZ \"$install_win\\uninstall.exe\" /S" ]] || Fail "QuietUninstallString is $command"
  wine "$install_win\\uninstall.exe" /S || Fail "the uninstaller ended with status $?"
  wineserver --wait
}

# Everything of the package folder is installed, unchanged, and nothing else but the
# uninstaller; the shortcuts and registry entries point at it.
CheckInstalled() {  # VERSION
  local expected_version="$1" folder dump="$work/installed.reg" command
  folder="$(UserFolder)/AppData/Local/Programs/Tessaline"
  diff <(cd "$stage" && find . -type f | sort) <(cd "$folder" && find . -type f ! -name uninstall.exe | sort) >&2 ||
    Fail "the installed files are not the package's"
  while IFS= read -r -d '' file; do
    cmp -s "$stage/$file" "$folder/$file" || Fail "$file differs from the package's"
  done < <(cd "$stage" && find . -type f -print0)
  [[ -f "$folder/uninstall.exe" ]] || Fail "no uninstall.exe"

  local menu lnk
  menu="$(UserFolder)/AppData/Roaming/Microsoft/Windows"
  for lnk in "Start Menu/Programs/Tessaline.lnk" "SendTo/Tessaline.lnk"; do
    if [[ ! -f "$menu/$lnk" ]]; then
      Fail "no $lnk"
    elif ! grep -aqF "$install_win\\tessaline.exe" "$menu/$lnk"; then
      Fail "$lnk does not point at $install_win\\tessaline.exe"
    fi
  done

  DumpRegistry "$dump"
  command="REG_SZ \"$install_win\\tessaline.exe\" \"%1\""
  ExpectValue "$dump" "$classes\\Applications\\tessaline.exe" FriendlyAppName "REG_SZ Tessaline"
  ExpectValue "$dump" "$classes\\Applications\\tessaline.exe\\SupportedTypes" .xml "REG_SZ "
  ExpectValue "$dump" "$classes\\Applications\\tessaline.exe\\shell\\open\\command" "(Default)" "$command"
  ExpectValue "$dump" "$classes\\Tessaline.xml\\shell\\open\\command" "(Default)" "$command"
  ExpectValue "$dump" "$classes\\.xml\\OpenWithProgids" Tessaline.xml "REG_NONE "
  ExpectValue "$dump" "$classes\\.xml" "(Default)" "REG_SZ Other.Document"
  ExpectValue "$dump" "$classes\\.xml\\OpenWithProgids" Other.Document "REG_SZ "
  local kind
  for kind in 'SystemFileAssociations\.xml' Directory; do
    ExpectValue "$dump" "$classes\\$kind\\shell\\Tessaline.Convert" "(Default)" "REG_SZ Convert with Tessaline"
    ExpectValue "$dump" "$classes\\$kind\\shell\\Tessaline.Convert" MultiSelectModel "REG_SZ Document"
    ExpectValue "$dump" "$classes\\$kind\\shell\\Tessaline.Convert\\command" "(Default)" "$command"
  done
  ExpectValue "$dump" "$uninstall_key" DisplayName "REG_SZ Tessaline"
  ExpectValue "$dump" "$uninstall_key" DisplayVersion "REG_SZ $expected_version"
  ExpectValue "$dump" "$uninstall_key" Publisher "REG_SZ the Tessaline developers"
  ExpectValue "$dump" "$uninstall_key" DisplayIcon "REG_SZ $install_win\\tessaline.exe"
  ExpectValue "$dump" "$uninstall_key" InstallLocation "REG_SZ $install_win"
  ExpectValue "$dump" "$uninstall_key" UninstallString "REG_SZ \"$install_win\\uninstall.exe\""
  ExpectValue "$dump" "$uninstall_key" NoModify "REG_DWORD 0x1"
  ExpectValue "$dump" "$uninstall_key" NoRepair "REG_DWORD 0x1"
  if KEY="$uninstall_key" awk '/^HKEY_/ { c = $0 } c == ENVIRON["KEY"] && /URL|HelpLink/' "$dump" | grep -q .; then
    Fail "the uninstall entry has an address"
  fi
  # The size in KB of what was installed, as "Apps & features" shows it.
  local size expected
  size="$(RegGet "$dump" "$uninstall_key" EstimatedSize)" || Fail "no EstimatedSize"
  size=$(( ${size#REG_DWORD } ))
  expected="$(find "$folder" -type f -printf '%s\n' | awk '{ sum += $1 } END { printf "%d", sum / 1024 }')"
  (( size >= expected - 8 && size <= expected + 8 )) || Fail "EstimatedSize is $size KB, the files take $expected KB"
}

# What an installation may change: the registry's keys for file types and
# installed programs, and the user's files (the temporary folder aside).
Snapshot() {  # NAME
  DumpRegistry "$work/$1.reg"
  # Windows always has the two keys that hold them, empty or not.
  KEY="$settings_key" awk '
    /^HKEY_/ { c = $0 }
    index(c, ENVIRON["KEY"]) == 1 || /^$/ || /^reg: / { next }
    $0 == "HKEY_CURRENT_USER\\Software\\Classes" { next }
    $0 == "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" { next }
    { print }' "$work/$1.reg" >"$work/$1.keys"
  (cd "$(UserFolder)" && find . -type f ! -path './Temp/*' | sort) >"$work/$1.files"
}

# Nothing of the installation is left: files, folder, shortcuts, keys (and the keys
# above them that only the installer had made) are as before it; the settings key
# and its values stay.
CheckUninstalled() {
  Snapshot uninstalled
  [[ ! -e "$(UserFolder)/AppData/Local/Programs/Tessaline" ]] || Fail "the installation folder is still there"
  diff "$work/before.files" "$work/uninstalled.files" >&2 || Fail "files are left after uninstalling"
  diff "$work/before.keys" "$work/uninstalled.keys" >&2 || Fail "registry keys are left after uninstalling"
  ExpectValue "$work/uninstalled.reg" "$settings_key" Text1 "REG_SZ $(WinPath "$work/window-out")"
  ExpectValue "$work/uninstalled.reg" "$settings_key" Check2 "REG_SZ 1"
}

# The installed tool converts the samples to the Linux tool's very bytes.
CheckConverts() {
  local folder out="$work/convert-windows" expected="$work/convert-linux"
  folder="$(UserFolder)/AppData/Local/Programs/Tessaline"
  mkdir -p "$out" "$expected"
  "$linux/tessaline-convert" -q -o "$expected" "$source_dir"/resources/Samples/*.xml
  local samples=()
  for file in "$source_dir"/resources/Samples/*.xml; do samples+=("$(WinPath "$file")"); done
  wine "$folder/tessaline-convert.exe" -q -o "$(WinPath "$out")" "${samples[@]}" || Fail "tessaline-convert.exe failed"
  diff -r "$expected" "$out" >&2 || Fail "tessaline-convert.exe's results differ from the Linux tool's"
}

StartDisplay() {
  [[ -n "$xvfb_pid" ]] && return
  local fd_file="$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s "$fd_file" ]] && break; sleep 0.1; done
  export TEST_DISPLAY=":$(cat "$fd_file")"
}

# Runs a verb's command as Explorer does for one item: %1 is the item's path.
RunVerb() {  # DUMP KEY ITEM
  local command exe
  command="$(RegGet "$1" "$2\\command" "(Default)")" || { Fail "$2 has no command"; return 1; }
  command="${command#REG_SZ }"
  if [[ ! "$command" =~ ^\"([^\"]+)\"\ \"%1\"$ ]]; then
    Fail "$2's command is not \"PROGRAM\" \"%1\": $command"
    return 1
  fi
  exe="${BASH_REMATCH[1]}"
  # A wine session started without a display keeps its windows off any display.
  wineserver --wait
  DISPLAY="$TEST_DISPLAY" wine "$exe" "$3" >"$work/window.log" 2>&1 &
  disown  # ended with its wine server
}

# Presses "Start Converting" (PushButton2: 120, 7550, 7800 x 405 twips, 15 to a pixel)
# once the window shows, and waits for COUNT results in FOLDER.
PressStartAndWait() {  # FOLDER COUNT
  local window
  if ! window="$(DISPLAY="$TEST_DISPLAY" timeout 60 xdotool search --sync --onlyvisible --name '^Tessaline$' | head -1)" ||
     [[ -z "$window" ]]; then
    Fail "the window did not show; the display has:"
    DISPLAY="$TEST_DISPLAY" xdotool search --name . getwindowname %@ >&2 || true
    cat "$work/window.log" >&2
    return
  fi
  sleep 1  # the file arguments are listed just after the window shows
  DISPLAY="$TEST_DISPLAY" xdotool mousemove --window "$window" $(((120 + 7800 / 2) / 15)) $(((7550 + 405 / 2) / 15)) click 1
  for _ in $(seq 600); do
    [[ "$(find "$1" -name '*.txt' | wc -l)" -ge "$2" ]] && break
    sleep 0.1
  done
  sleep 0.5
}

# --- install, uninstall, install again -------------------------------------------
Step "fresh prefix"
FreshWinePrefix "$build/wine-prefix-template" "$work/prefix-install"
# Before installing: the window's settings, as an earlier session would have left them
# (results into window-out, "," between the parts, tags and data kept), and another
# program's hold on .xml (the default program and an "Open with" entry), which
# installing and uninstalling must leave as they are.
mkdir -p "$work/window-out"
cat >"$work/settings.reg" <<EOF
Windows Registry Editor Version 5.00

[$settings_key]
"Text1"="$(WinPath "$work/window-out" | sed 's/\\/\\\\/g')"
"Option6"="True"
"Option7"="False"
"Option1"="True"
"Check1"="1"
"Check2"="1"

[$classes\\.xml]
@="Other.Document"

[$classes\\.xml\\OpenWithProgids]
"Other.Document"=""
EOF
wine reg import "$work/settings.reg" 2>/dev/null || Fail "the settings could not be imported"

Snapshot before
Step "install $version"
Install "$setup" /S
CheckInstalled "$version"
Step "tessaline-convert.exe"
CheckConverts

Step "uninstall"
Uninstall
CheckUninstalled
Step "install again"
Install "$setup" /S
CheckInstalled "$version"

Step "the window through the folder verb"
mkdir -p "$work/two"
cp "$source_dir/resources/Samples/books.xml" "$source_dir/resources/Samples/news.xml" "$work/two/"
mkdir -p "$work/two-linux"
"$linux/tessaline-convert" -q -o "$work/two-linux" "$work/two"/*.xml
StartDisplay
DumpRegistry "$work/verb.reg"
if RunVerb "$work/verb.reg" "$classes\\Directory\\shell\\Tessaline.Convert" "$(WinPath "$work/two")"; then
  PressStartAndWait "$work/window-out" 2
  diff -r "$work/two-linux" "$work/window-out" >&2 ||
    Fail "the window's results (in the folder its kept settings name) are not the two files' Linux results"
fi
EndWine

# --- upgrade -----------------------------------------------------------------------
Step "older installer"
old="$work/old/tessaline-0.0.1-windows-x64"
mkdir -p "$old"
cp -a "$stage/." "$old/"
echo "gone in the next version" >"$old/obsolete.txt"
mkdir -p "$old/Obsolete"
echo "this folder too" >"$old/Obsolete/old.txt"
env -u TESSALINE_SIGN_PKCS12 TESSALINE_NSIS_COMPRESSOR=zlib "$source_dir/scripts/build-windows-installer" "$old" 0.0.1 \
  "$work/tessaline-0.0.1-windows-x64-setup.exe" >/dev/null
Step "fresh prefix, install 0.0.1, then $version over it"
FreshWinePrefix "$build/wine-prefix-template" "$work/prefix-upgrade"
wine reg import "$work/settings.reg" 2>/dev/null || Fail "the settings could not be imported"
Install "$work/tessaline-0.0.1-windows-x64-setup.exe" /S
folder="$(UserFolder)/AppData/Local/Programs/Tessaline"
[[ -f "$folder/Obsolete/old.txt" ]] || Fail "the older version did not install its own files"
Install "$setup" /S
CheckInstalled "$version"
[[ ! -e "$folder/obsolete.txt" && ! -e "$folder/Obsolete" ]] || Fail "the older version's own files stayed"
DumpRegistry "$work/upgraded.reg"
entries="$(grep -c '^HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\' "$work/upgraded.reg" || true)"
[[ "$entries" -eq 1 ]] || Fail "$entries uninstall entries after the upgrade"
ExpectValue "$work/upgraded.reg" "$settings_key" Text1 "REG_SZ $(WinPath "$work/window-out")"
got="$(wine "$folder/tessaline.exe" --version 2>/dev/null | tr -d '\r')" || true
[[ "$got" == "tessaline $version" ]] || Fail "the upgraded tessaline.exe --version printed '$got'"
Step "the upgraded window through the .xml command"
cp "$source_dir/resources/Samples/invoice.xml" "$work/"
"$linux/tessaline-convert" -q -o "$work/two-linux" "$work/invoice.xml"
if RunVerb "$work/upgraded.reg" "$classes\\SystemFileAssociations\\.xml\\shell\\Tessaline.Convert" \
     "$(WinPath "$work/invoice.xml")"; then
  PressStartAndWait "$work/window-out" 3
  diff -r "$work/two-linux" "$work/window-out" >&2 || Fail "the upgraded window did not convert invoice.xml"
fi
EndWine

Step "done"
if [[ $failures -ne 0 ]]; then
  echo "installer_test: $failures check(s) failed" >&2
  exit 1
fi
echo "installer_test: passed in $((SECONDS - start)) s"
