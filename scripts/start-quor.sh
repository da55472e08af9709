#!/usr/bin/env bash
# Sets everything up, builds Quor and starts it on the demonstration folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"

if [[ ! -x build/default/QUOR ]]; then
  echo "Quor: the libraries are built; the program QUOR itself is not part of this build yet."
  exit 0
fi
