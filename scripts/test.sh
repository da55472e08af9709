#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the normal build with its tests, the
# sanitizer build with its tests, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
scripts/check-format.sh

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
export QT_QPA_PLATFORM=offscreen

cmake --preset default -DQUOR_WERROR=ON
cmake --build --preset default -j "$jobs"
ctest --preset default

cmake --preset asan -DQUOR_WERROR=ON
cmake --build --preset asan -j "$jobs"
ctest --preset asan

cmake --preset fuzz -DQUOR_WERROR=ON
cmake --build --preset fuzz -j "$jobs"
scripts/fuzz-smoke.sh build/fuzz "${QUOR_FUZZ_SECONDS:-20}"
