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

# The Debian package: built, checked with Debian's tools, installed on a fresh Debian 12 root.
cmake --build --preset default --target package
deb=build/default/quor_2.2-1_$(dpkg --print-architecture).deb
tests/packaging/check-package.sh "$deb"
status=0
tests/packaging/install-test.sh "$deb" build/default/packaging-test || status=$?
if ((status == 77)); then
  echo "package installation test skipped (see above)"
elif ((status != 0)); then
  exit "$status"
fi

cmake --preset asan -DQUOR_WERROR=ON
cmake --build --preset asan -j "$jobs"
ctest --preset asan

cmake --preset fuzz -DQUOR_WERROR=ON
cmake --build --preset fuzz -j "$jobs"
scripts/fuzz-smoke.sh build/fuzz "${QUOR_FUZZ_SECONDS:-20}"
