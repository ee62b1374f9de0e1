#!/usr/bin/env bash
# Signing the Windows programs and the installer (scripts/sign-windows,
# scripts/build-windows-installer) with a throw-away self-signed certificate:
#   tests/windows/signing_test.sh BUILD_FOLDER STRIP
# Needs only the command-line tool: the installer is built from a folder holding
# tessaline-convert.exe and the samples. osslsigncode checks each signature against
# that certificate as the one trusted root (so the file's digest, the signature and
# the signer are checked); without it as a root the check must fail on the
# self-signed certificate, as Windows would without trusting it. The uninstaller,
# which exists only once installed, is checked after a silent install under wine.
set -euo pipefail

build="$(cd "$1" && pwd)"
strip="$2"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
source "$source_dir/tests/windows/wine_prefix.sh"

work="$(mktemp -d)"
trap 'EndWine; rm -rf "$work"' EXIT
failures=0
Fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

subject="/CN=Tessaline test signer/O=Tessaline tests"
password='pass word with $pecial "chars"'
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" \
  -days 2 -subj "$subject" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.p12" \
  -passout file:<(printf '%s' "$password") -name "Tessaline test signer"

stage="$work/stage/tessaline-test-windows-x64"
mkdir -p "$stage"
cp "$build/tessaline-convert.exe" "$stage/"
"$strip" --strip-debug "$stage/tessaline-convert.exe"  # as the package has it
cp -r "$source_dir/resources/Samples" "$stage/"

# Signed by our certificate: the check against it as the root passes and names it,
# and without it the chain ends in a self-signed certificate nobody trusts.
CheckSigned() {
  local file="$1" out
  if ! out="$(osslsigncode verify -CAfile "$work/cert.pem" -in "$file" 2>&1)"; then
    Fail "$(basename "$file") does not verify against the signing certificate:"$'\n'"$out"
    return
  fi
  grep -q "Subject: $subject" <<<"$out" || Fail "$(basename "$file"): signer is not $subject"
  grep -q "Timestamp is not available" <<<"$out" || Fail "$(basename "$file") has a time stamp"
  if out="$(osslsigncode verify -in "$file" 2>&1)"; then
    Fail "$(basename "$file") verifies without its root being trusted"
  elif ! grep -q "self-signed certificate" <<<"$out"; then
    Fail "$(basename "$file"): not refused for its self-signed certificate:"$'\n'"$out"
  fi
}

# Without a certificate: one line, and the file is left as it was.
cp "$stage/tessaline-convert.exe" "$work/unsigned.exe"
out="$(env -u TESSALINE_SIGN_PKCS12 "$source_dir/scripts/sign-windows" "$work/unsigned.exe" 2>&1)"
[[ "$(wc -l <<<"$out")" -eq 1 && "$out" == *"left unsigned: unsigned.exe"* ]] ||
  Fail "unsigned run printed: $out"
cmp -s "$work/unsigned.exe" "$stage/tessaline-convert.exe" || Fail "the unsigned run changed the file"

# A wrong password fails and leaves the file as it was.
export TESSALINE_SIGN_PKCS12="$work/cert.p12"
if TESSALINE_SIGN_PASSWORD=wrong "$source_dir/scripts/sign-windows" "$work/unsigned.exe" >/dev/null 2>&1; then
  Fail "signing with a wrong password succeeded"
fi
cmp -s "$work/unsigned.exe" "$stage/tessaline-convert.exe" || Fail "a failed signing changed the file"

# The package's programs, then the installer with its uninstaller, as make
# windows-package and make windows-installer sign them.
export TESSALINE_SIGN_PASSWORD="$password"
unset TESSALINE_SIGN_TIMESTAMP_URL
setup="$work/tessaline-test-windows-x64-setup.exe"
"$source_dir/scripts/sign-windows" "$stage/tessaline-convert.exe" >"$work/log" 2>&1
"$source_dir/scripts/build-windows-installer" "$stage" 0.0.1 "$setup" >>"$work/log" 2>&1 ||
  { cat "$work/log" >&2; Fail "the signed installer was not built"; exit 1; }
if grep -qF "$password" "$work/log"; then Fail "the password shows in the build's output"; fi
CheckSigned "$stage/tessaline-convert.exe"
CheckSigned "$setup"

FreshWinePrefix "$build/wine-prefix-template" "$work/prefix"
# /D= takes no quotes, so the folder has no space.
target="$(UnixPath 'C:\TessalineSigned')"
wine "$setup" /S '/D=C:\TessalineSigned'
if [[ -f "$target/uninstall.exe" ]]; then
  CheckSigned "$target/uninstall.exe"
  CheckSigned "$target/tessaline-convert.exe"
else
  Fail "the installer did not install into $target"
fi

if [[ $failures -ne 0 ]]; then
  echo "signing_test: $failures check(s) failed" >&2
  exit 1
fi
echo "signing_test: programs, installer and uninstaller signed and verified"
