#!/usr/bin/env bash
# Starts QUOR on the X server in DISPLAY, which a window manager runs on (see
# run_under_window_manager.sh), and checks that the logo of the first paint stays where it
# zoomed in, at (150, 150) of the client area: the window manager's mapping, sizing and
# exposing of the new window must not draw a second sky over it.
# Usage: first_paint_under_wm.sh QUOR
# Exits 77 (skipped) when the X tools are not installed.
set -euo pipefail
quor=$(realpath "$1")

# shellcheck source=../support/x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_server.sh"
require_tools "x11-utils, imagemagick" xwininfo import convert

begin_x_test

mkdir "$work/run"
(cd "$work/run" && HOME=$work exec "$quor") >"$work/quor.log" 2>&1 &
quor_pid=$!
end_at_exit "$quor_pid"

wait_for_window Quor "$quor_pid"
info=$(xwininfo -name Quor)
left=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
top=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
# The bounding box of the logo's red pixels on the screen: WIDTH HEIGHT X Y.
logo() {
  import -window root "$work/screen.png" || fail "no screenshot"
  convert "$work/screen.png" -fill black +opaque '#FF0000' -trim -format '%w %h %X %Y' info:
}
# A loaded machine may take a while for the first paint.
for _ in $(seq 50); do
  read -r width height x y <<<"$(logo)"
  ((width > 20)) && break
  sleep 0.2
done
# Then past any late exposure.
sleep 1.5
read -r width height x y <<<"$(logo)"
x=${x#+}
y=${y#+}
echo "window at $left,$top; logo red ${width}x${height} at $x,$y"
# The client area starts below the menu bar, whose height the style decides.
((width <= 40 && height <= 40)) || fail "more than one logo on the screen"
((x >= left + 150 && x < left + 190)) || fail "the logo is not at x 150 of the window"
((y >= top + 150 && y < top + 150 + 40 + 40)) || fail "the logo is not at y 150 of the client"
