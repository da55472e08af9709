#!/usr/bin/env bash
# Starts QUOR on a copy of the demonstration folder under a file-size limit (ulimit -f) smaller
# than the folder, on a private X server, and saves with the keyboard (Alt+O, S): the save must
# fail with Quor's error box while the program keeps running, with the folder as it was and no
# temporary file beside it. Without SIGXFSZ ignored, the write would end the program.
# Usage: file_size_limit_save.sh QUOR DEMO.DAT
# Exits 77 (skipped) when the X tools are not installed.
set -euo pipefail
quor=$(realpath "$1")
demo=$2

# shellcheck source=../support/x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_server.sh"
require_tools "xvfb, x11-utils, xdotool" Xvfb xwininfo xdotool

begin_x_test
start_x_server "$work"

mkdir "$work/run"
cp "$demo" "$work/run/DEMO.DAT"
size=$(stat -c %s "$work/run/DEMO.DAT")
((size > 2048)) || fail "the demonstration folder is too small for the limit"
{
  printf 'DEMO.DAT'
  head -c $((86 - 8)) /dev/zero
} >"$work/run/Quor.INI"

# The limit in blocks of 1024 bytes: below the folder, so the save cannot write it whole.
limit=$(((size - 1) / 1024))
(cd "$work/run" && ulimit -f "$limit" && HOME=$work exec env --default-signal=XFSZ "$quor" \
  -geometry 1024x768+0+0) >"$work/quor.log" 2>&1 &
quor_pid=$!
end_at_exit "$quor_pid"

# The title names the open folder.
wait_for_window "Quor – DEMO.DAT" "$quor_pid"
sleep 1
window=$(xdotool search --name '^Quor – DEMO.DAT$' | head -n 1)
[[ -n "$window" ]] || fail "no window Quor – DEMO.DAT"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+o
sleep 0.5
xdotool key s
wait_for_window "Fehler !" "$quor_pid"
kill -0 "$quor_pid" 2>/dev/null || fail "QUOR ended during the save"
cmp -s "$demo" "$work/run/DEMO.DAT" || fail "the folder changed"
leftover=$(find "$work/run" -name '.*quor-*' | head -n 1)
[[ -z "$leftover" ]] || fail "left behind: $leftover"
# The box goes, and QUOR runs on.
xdotool key Return
sleep 0.5
kill -0 "$quor_pid" 2>/dev/null || fail "QUOR ended after the message"
echo "QUOR survived the save under ulimit -f $limit with its error box"
