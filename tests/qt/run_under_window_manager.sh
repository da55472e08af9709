#!/usr/bin/env bash
# Runs a command on a private X server with a real window manager (openbox), for what only a
# managed window shows. Usage: run_under_window_manager.sh COMMAND [ARGUMENT...]
# The command finds the server in DISPLAY; its exit status is the script's. Exits 77 (skipped)
# when the X server or the window manager is not installed.
set -euo pipefail

# shellcheck source=../support/x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_server.sh"
require_tools "xvfb, openbox, x11-utils, xdotool" Xvfb openbox xprop xwininfo xdotool

work=$(mktemp -d)
pids=()
x_server_pid=
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  if [[ -n "$x_server_pid" ]]; then
    kill "$x_server_pid" 2>/dev/null || true
    wait "$x_server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for log in "$work"/*.log; do
    [[ -s "$log" ]] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
  done
  exit 1
}

start_x_server "$work"

# openbox owns the screen once it has set its supporting-check window.
HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  fail "openbox did not start"

status=0
"$@" || status=$?
exit "$status"
