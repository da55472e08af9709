#!/usr/bin/env bash
# The build with CMake's default generator, Unix Makefiles, as distributions build: configured
# without a build type, which then is RelWithDebInfo (the compiler gets -O2), and the package
# files built (man pages, changelog, copyright, icons), whose rules must make their own folders.
#   makefiles-build.sh BUILD_DIR JOBS
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1
jobs=$2
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

rm -rf "$build"
cmake -S . -B "$build" -G "Unix Makefiles" -DQUOR_TESTS=OFF -DQUOR_BENCH=OFF >"$build.log" 2>&1 ||
  { cat "$build.log" >&2; fail "the Makefiles configure"; }
grep -qx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$build/CMakeCache.txt" ||
  fail "without a build type the build is not RelWithDebInfo"
grep -q -- '-O2' <<<"$(grep '^CMAKE_CXX_FLAGS_RELWITHDEBINFO:' "$build/CMakeCache.txt")" ||
  fail "RelWithDebInfo does not optimise"
cmake --build "$build" -j "$jobs" --target quor_package_files >>"$build.log" 2>&1 ||
  { tail -n 30 "$build.log" >&2; fail "the Makefiles build of the package files"; }
for file in man/quor.1.gz man/de/quor.1.gz man/quor-batch.1.gz man/de/quor-batch.1.gz \
  doc/changelog.Debian.gz doc/copyright; do
  [[ -s "$build/packaging/$file" ]] || fail "the Makefiles build made no packaging/$file"
done
rm -rf "$build" "$build.log"
echo "Makefiles build: configured as RelWithDebInfo, package files made"
