#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the normal build with its tests, a Makefiles
# build of the package files, the Debian package (checked, installed, built twice), the sanitizer
# build with its tests, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh --test
scripts/check-format.sh

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
export QT_QPA_PLATFORM=offscreen
# A test that fails is run once more before it counts, as a net: the widget tests wait for
# conditions rather than for fixed pauses and should hold on a loaded machine, but Qt's
# background directory reader and window activation can still be delayed past their limits.
# A real fault fails both runs.
retry=(--repeat until-pass:2)

cmake --preset default -DQUOR_WERROR=ON -DQUOR_TESTS=ON -DQUOR_BENCH=ON
cmake --build --preset default -j "$jobs"
ctest --preset default "${retry[@]}"

# The package files with the Unix Makefiles generator, configured without a build type (which
# must then be RelWithDebInfo).
tests/packaging/makefiles-build.sh build/makefiles "$jobs"

# The Debian package: built with Debian's build flags in its own tree, checked with Debian's
# tools, installed on a fresh Debian 12 root; then built once more from nothing, which must give
# the same bytes.
arch=$(dpkg --print-architecture)
cmake --preset package
cmake --build --preset package -j "$jobs" --target package
deb=build/package/quor_2.2-1_$arch.deb
tests/packaging/check-package.sh "$deb"
status=0
tests/packaging/install-test.sh "$deb" build/default/packaging-test || status=$?
if ((status == 77)); then
  echo "package installation test skipped (see above)"
elif ((status != 0)); then
  exit "$status"
fi
mv "$deb" build/quor-first-build.deb
rm -rf build/package
cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs" --target package >/dev/null
tests/packaging/compare-packages.sh build/quor-first-build.deb "$deb"

cmake --preset asan -DQUOR_WERROR=ON
cmake --build --preset asan -j "$jobs"
ctest --preset asan "${retry[@]}"

cmake --preset fuzz -DQUOR_WERROR=ON
cmake --build --preset fuzz -j "$jobs"
scripts/fuzz-smoke.sh build/fuzz "${QUOR_FUZZ_SECONDS:-20}"
