#!/usr/bin/env bash
# Starts QUOR with a folder on its command line on the X server in DISPLAY, which a window
# manager runs on (see run_under_window_manager.sh), as a file manager starts it for a
# double-clicked folder: the main window's title names the folder, its class is the one the
# desktop entry names, the transfer editor opens on the folder, and after closing both windows
# the settings file names the folder as the last one. The folder's name begins with a dash,
# behind "--".
# Usage: named_folder_under_wm.sh QUOR DEMO.DAT DESKTOP_ENTRY
# Exits 77 (skipped) when the X tools are not installed.
set -euo pipefail
quor=$(realpath "$1")
demo=$2
entry=$3

# shellcheck source=../support/x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_server.sh"
require_tools "x11-utils, xdotool" xprop xdotool

begin_x_test

mkdir "$work/run" "$work/ablage"
folder=$work/ablage/-Kunden.DAT
cp "$demo" "$folder"
(cd "$work/run" && HOME=$work exec "$quor" -- "$folder") >"$work/quor.log" 2>&1 &
quor_pid=$!
end_at_exit "$quor_pid"

# The windows of the program and their titles.
title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
window_titled() { # title
  local id
  for id in $(xdotool search --onlyvisible --class quor22 2>/dev/null); do
    [[ "$(title_of "$id")" == "$1" ]] && { echo "$id"; return 0; }
  done
  return 1
}
wait_for_title() { # title
  for _ in $(seq 300); do
    kill -0 "$quor_pid" 2>/dev/null || fail "QUOR ended before a window \"$1\" appeared"
    window_titled "$1" && return 0
    sleep 0.1
  done
  fail "no window \"$1\""
}

main=$(wait_for_title "Quor – -Kunden.DAT")
class=$(xprop -id "$main" WM_CLASS)
[[ "$class" == 'WM_CLASS(STRING) = "QUOR", "quor22"' ]] || fail "the main window's class: $class"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ "$class" == *"\"$wm_class\"" ]] || fail "the desktop entry's StartupWMClass $wm_class is not the window's class"
echo "main window \"$(title_of "$main")\", $class"

# The editor opens on the folder, as after "Ordner öffnen"; Escape closes it.
editor=$(wait_for_title "$folder")
xdotool windowactivate --sync "$editor" key --clearmodifiers Escape
for _ in $(seq 100); do
  window_titled "$folder" >/dev/null || break
  sleep 0.1
done
! window_titled "$folder" >/dev/null || fail "the editor did not close"

# Closing the main window writes the settings file, naming the folder.
xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
for _ in $(seq 100); do
  kill -0 "$quor_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$quor_pid" 2>/dev/null; then
  fail "QUOR did not end on Alt+F4"
fi
wait "$quor_pid" || fail "QUOR ended with status $?"
forget_process "$quor_pid"
[[ "$(tr -d '\0' <"$work/run/Quor.INI")" == "$folder" ]] ||
  fail "Quor.INI does not name the folder: $(tr -d '\0' <"$work/run/Quor.INI")"
echo "the folder of the command line was opened and is the last folder now"
