#!/usr/bin/env bash
# Starts QUOR on the demonstration folder under a private X server, takes a screenshot once its
# main window is mapped, checks that the picture shows the night sky, and keeps it.
# Usage: main_window_screenshot.sh QUOR DEMO.DAT OUT.png
# Exits 77 (skipped) when the X tools are not installed.
set -euo pipefail
quor=$1
demo=$2
out=$3

# shellcheck source=../support/x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_server.sh"
require_tools "xvfb, x11-utils, imagemagick" Xvfb xwininfo import convert

begin_x_test
start_x_server "$work"

# The start directory: the demonstration folder and a settings file naming it.
mkdir "$work/run"
cp "$demo" "$work/run/DEMO.DAT"
folder=$work/run/DEMO.DAT
((${#folder} <= 79)) || folder=DEMO.DAT
{
  printf '%s' "$folder"
  head -c $((86 - ${#folder})) /dev/zero
} >"$work/run/Quor.INI"

# A bare X server has no window manager to carry out the window's maximize; Qt's own X11
# option -geometry gives the window the whole screen instead, as maximizing would.
(cd "$work/run" && exec "$quor" -geometry 1024x768+0+0) >"$work/quor.log" 2>&1 &
quor_pid=$!
end_at_exit "$quor_pid"

# The title names the open folder.
wait_for_window "Quor – DEMO.DAT" "$quor_pid"
# Time for the first paints (the logo zooms in on the first one).
sleep 2
kill -0 "$quor_pid" 2>/dev/null || fail "QUOR ended after its window appeared"

mkdir -p "$(dirname "$out")"
import -window root "$out" || fail "no screenshot"
histogram() {
  convert "$out" "$@" -format %c histogram:info:- || fail "cannot read $out"
}
# Pixels of one colour (#RRGGBB) in a histogram.
count() {
  awk -v colour="$1" 'index($0, colour) { n += $1 } END { print n + 0 }'
}
# Pixels darker than mid-grey: the menu's letters.
dark() {
  awk -F '[(),]+' '$2 + $3 + $4 < 384 { n += $1 } END { print n + 0 }'
}
histogram >"$work/screen.txt"
histogram -crop 1024x18+0+0 +repage >"$work/menu.txt"

sky=$(count '#00007F' <"$work/screen.txt")
white=$(count '#FFFFFF' <"$work/screen.txt")
red=$(count '#FF0000' <"$work/screen.txt")
menu_sky=$(count '#00007F' <"$work/menu.txt")
menu_letters=$(dark <"$work/menu.txt")
echo "screenshot $out: sky $sky, white $white, logo red $red; menu bar: sky $menu_sky," \
  "letters $menu_letters pixels"
# The sky fills the window; its dots, crosses and stars are white; the logo's form is red; the
# menu bar across the top shows its titles in dark letters on its own face.
((sky > 393216)) || fail "too little dark-blue sky"
((white > 1000)) || fail "too few white dots"
((red > 100)) || fail "no logo"
((menu_sky == 0 && menu_letters > 100)) || fail "no menu bar"
