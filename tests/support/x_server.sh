# shellcheck shell=bash
# Sourced by the tests that need a real X server. The sourcing script defines fail().

# require_tools PACKAGES TOOL...: exits 77 (skipped), naming the packages, when a tool is missing.
require_tools() {
  local packages=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed (packages $packages)"
      exit 77
    fi
  done
}

# wait_for_window NAME [PID]: waits up to 30 s for a mapped window of that name; with PID, fails
# as soon as that process has ended.
wait_for_window() {
  local name=$1 pid=${2:-}
  for _ in $(seq 300); do
    if [[ -n "$pid" ]] && ! kill -0 "$pid" 2>/dev/null; then
      fail "the program ended before its window $name appeared"
    fi
    xwininfo -name "$name" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
    sleep 0.1
  done
  fail "the window $name was not mapped"
}

# start_x_server WORK: a private Xvfb on a free display (it picks one itself and writes its number
# to fd 3); exports DISPLAY for it and the Qt platform that uses it. Its pid is in x_server_pid.
start_x_server() {
  local work=$1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  x_server_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$x_server_pid" 2>/dev/null || fail "Xvfb did not start"
    sleep 0.1
  done
  [[ -s "$work/display" ]] || fail "Xvfb reported no display"
  DISPLAY=:$(tr -d '[:space:]' <"$work/display")
  export DISPLAY
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}
