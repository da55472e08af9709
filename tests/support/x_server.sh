# shellcheck shell=bash
# Sourced by the tests that need a real X server: a scratch directory, the processes a test
# starts ended when it exits, fail() with the logs, the X server and its windows.

# begin_x_test: the scratch directory `work` and the clean-up at exit: every process given to
# end_at_exit is ended, the last started first (the X server after the programs on it), and the
# directory is removed.
begin_x_test() {
  work=$(mktemp -d)
  x_test_pids=()
  x_server_pid=
  trap end_x_test EXIT
}

# end_at_exit PID: the process is ended when the test exits.
end_at_exit() {
  x_test_pids+=("$1")
}

# forget_process PID: the test has waited for the process itself; it is not ended again at exit, where
# its number may belong to another process by then.
forget_process() {
  local kept=() pid
  for pid in "${x_test_pids[@]}"; do
    [[ "$pid" == "$1" ]] || kept+=("$pid")
  done
  x_test_pids=("${kept[@]}")
}

end_x_test() {
  local i
  for ((i = ${#x_test_pids[@]} - 1; i >= 0; i--)); do
    kill "${x_test_pids[i]}" 2>/dev/null || true
    wait "${x_test_pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}

# fail MESSAGE: says why the test failed, shows the end of each log in the scratch directory
# (a program's output goes to NAME.log there) and exits 1.
fail() {
  local log
  echo "FAILED: $*"
  for log in "$work"/*.log; do
    [[ -s "$log" ]] && { echo "--- $(basename "$log")"; tail -n 40 "$log"; }
  done
  exit 1
}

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
# to fd 3); exports DISPLAY for it and the Qt platform that uses it. Its pid is in x_server_pid;
# it is ended at exit.
start_x_server() {
  local work=$1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  x_server_pid=$!
  end_at_exit "$x_server_pid"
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
