#!/usr/bin/env bash
# Runs a command on a private X server with a real window manager (openbox), for what only a
# managed window shows. Usage: run_under_window_manager.sh COMMAND [ARGUMENT...]
# The command finds the server in DISPLAY; its exit status is the script's. Exits 77 (skipped)
# when the X server or the window manager is not installed.
set -euo pipefail

# shellcheck source=../support/x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_server.sh"
require_tools "xvfb, openbox, x11-utils, xdotool" Xvfb openbox xprop xwininfo xdotool

begin_x_test
start_x_server "$work"

# openbox owns the screen once it has set its supporting-check window. A loaded machine may take
# a while to start it, as long as it takes a program to map its window.
HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
end_at_exit "$openbox_pid"
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$openbox_pid" 2>/dev/null || fail "openbox ended as it started"
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  fail "openbox did not start"

status=0
"$@" || status=$?
exit "$status"
