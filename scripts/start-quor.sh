#!/usr/bin/env bash
# Sets everything up, builds Quor and starts it on the demonstration folder.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only what building and running QUOR needs, and only what the start needs is configured and
# built (the program, the files it finds beside it and the demonstration folder); the test
# command installs, configures and builds the tests and benchmarks.
scripts/bootstrap.sh
cmake --preset default -DQUOR_TESTS=OFF -DQUOR_BENCH=OFF
cmake --build --preset default --target quor_start -j "$(nproc)"

top=$(pwd)
quor=$top/build/default/QUOR
if [[ ! -x "$quor" ]]; then
  echo "Quor: the build did not produce build/default/QUOR." >&2
  exit 1
fi

# A fresh working directory with a copy of the demonstration folder and a settings file that
# names it. Quor looks for its settings file in the directory it starts in.
run_dir=$top/run
rm -rf "$run_dir"
mkdir -p "$run_dir"
cp "$top/build/default/DEMO.DAT" "$run_dir/DEMO.DAT"

# Quor.INI: 80 bytes of zero-terminated path, then 6 reserved bytes. The path is Windows-1252
# and at most 79 bytes; a longer or non-ASCII path falls back to the name alone, which Quor
# finds in its start directory just as well.
folder=$run_dir/DEMO.DAT
if ((${#folder} > 79)) || LC_ALL=C grep -q '[^ -~]' <<<"$folder"; then
  folder=DEMO.DAT
fi
{
  printf '%s' "$folder"
  head -c $((86 - ${#folder})) /dev/zero
} >"$run_dir/Quor.INI"

cd "$run_dir"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Quor: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  if command -v xvfb-run >/dev/null 2>&1; then
    echo "Quor: starting it under a virtual X server (xvfb-run); its window is not visible." >&2
    echo "Quor: end it with Ctrl+C." >&2
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$quor"
  fi
  echo "Quor: start it from a desktop session, or under a virtual X server:" >&2
  echo "  apt-get install xvfb xauth && xvfb-run -a scripts/start-quor.sh" >&2
  exit 1
fi
exec "$quor"
