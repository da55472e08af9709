# shellcheck shell=bash
# Sourced by the tests that need a real X server. The sourcing script defines fail().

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
