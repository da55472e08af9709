#!/usr/bin/env bash
# QUOR as built, without a display: --help and --version answer in German and exit 0 and write
# nothing; an unknown option and two folders are refused with exit 1.
# Usage: quor_command_line.sh QUOR
set -euo pipefail
quor=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}
cd "$work"
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" "$quor" "$@"; }

help=$(run --help) || fail "quor --help ended with $?"
grep -q '^Aufruf: quor \[--\] \[ORDNER.DAT\]$' <<<"$help" || fail "quor --help said: $help"
grep -q 'Ordner öffnen' <<<"$help" || fail "the help is not German: $help"
[[ "$(run -h)" == "$help" ]] || fail "quor -h is not the help"
version=$(run --version) || fail "quor --version ended with $?"
[[ "$version" == "quor (Quor) 2.2" ]] || fail "quor --version said: $version"
[[ -z "$(ls -A "$work")" ]] || fail "help and version wrote files: $(ls -A "$work")"

# With a display (offscreen), bad arguments are refused before anything starts.
for arguments in "--ordner" "a.dat b.dat"; do
  # shellcheck disable=SC2086 # the words are meant as arguments
  if output=$(QT_QPA_PLATFORM=offscreen HOME="$work" "$quor" $arguments 2>&1); then
    fail "quor $arguments was taken"
  else
    status=$?
  fi
  ((status == 1)) || fail "quor $arguments ended with $status"
  grep -q '^quor: .* quor --help zeigt den Aufruf\.$' <<<"$output" || fail "quor $arguments said: $output"
done
[[ ! -e "$work/Quor.INI" ]] || fail "a refused start wrote the settings file"
echo "quor --help, --version and refused arguments: as expected"
