#!/usr/bin/env bash
# The start command, checked without building or starting anything for real:
# 1. scripts/start-quor.sh in a copy of the tree, with stand-ins for bootstrap, cmake and
#    xvfb-run: it sets up, configures, builds the start target only, prepares run/ and starts
#    the program under xvfb-run when there is no display.
# 2. The start target in the real build tree: ninja's commands for it make the program and the
#    files it needs, and build no test, benchmark or fuzz program and not the disk.
# Usage: start_quor_test.sh SOURCE_DIR BUILD_DIR NINJA
set -euo pipefail

source_dir=$1
build_dir=$2
ninja=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# 1. The script on stand-ins.
repo=$work/repo
stubs=$work/bin
log=$work/log
mkdir -p "$repo/scripts" "$stubs"
cp "$source_dir/scripts/start-quor.sh" "$repo/scripts/"
cat >"$repo/scripts/bootstrap.sh" <<EOF
#!/usr/bin/env bash
echo "bootstrap \$*" >>"$log"
EOF
# The build "makes" the program and the demonstration folder where the real build puts them.
cat >"$stubs/cmake" <<EOF
#!/usr/bin/env bash
echo "cmake \$*" >>"$log"
if [[ "\$1" == --build ]]; then
  mkdir -p build/default
  printf 'demo folder' >build/default/DEMO.DAT
  cat >build/default/QUOR <<'PROGRAM'
#!/usr/bin/env bash
echo "QUOR in \$PWD, settings \$(wc -c <Quor.INI) bytes" >>"$log"
PROGRAM
  chmod +x build/default/QUOR
fi
EOF
cat >"$stubs/xvfb-run" <<EOF
#!/usr/bin/env bash
echo "xvfb-run \$*" >>"$log"
exec "\${@: -1}"
EOF
chmod +x "$repo/scripts/bootstrap.sh" "$stubs/cmake" "$stubs/xvfb-run"

if ! env -u DISPLAY -u WAYLAND_DISPLAY PATH="$stubs:$PATH" \
  "$repo/scripts/start-quor.sh" >"$work/out" 2>&1; then
  fail "start-quor.sh failed: $(cat "$work/out")"
fi

mapfile -t steps <"$log"
expected=(
  "bootstrap "
  "cmake --preset default -DQUOR_TESTS=OFF -DQUOR_BENCH=OFF"
  "cmake --build --preset default --target quor_start -j $(nproc)"
  "xvfb-run -a -s -screen 0 1280x1024x24 $repo/build/default/QUOR"
  "QUOR in $repo/run, settings 86 bytes"
)
if [[ "${steps[*]}" != "${expected[*]}" ]]; then
  fail "steps were:"$'\n'"$(printf '  %s\n' "${steps[@]}")"$'\n'"expected:"$'\n'"$(printf '  %s\n' "${expected[@]}")"
fi
if [[ "$(cat "$repo/run/DEMO.DAT" 2>/dev/null)" != "demo folder" ]]; then
  fail "run/DEMO.DAT is not the built demonstration folder"
fi
# The settings file names the copy in run/, zero-padded to 86 bytes.
if [[ "$(tr -d '\0' <"$repo/run/Quor.INI")" != "$repo/run/DEMO.DAT" ]]; then
  fail "run/Quor.INI does not name run/DEMO.DAT"
fi

# The start installs what building and running QUOR needs, the test command all the rest.
start_packages=$(bash "$source_dir/scripts/bootstrap.sh" --list)
test_packages=$(bash "$source_dir/scripts/bootstrap.sh" --test --list)
for needed in g++ cmake qt6-base-dev libcli11-dev libcups2-dev fonts-liberation2 librsvg2-bin; do
  grep -qx -- "$needed" <<<"$start_packages" || fail "the start does not install $needed"
done
for tool in clang googletest libbenchmark-dev cups lintian debootstrap xvfb openbox; do
  grep -qx -- "$tool" <<<"$start_packages" && fail "the start installs $tool, which only the tests need"
  grep -qx -- "$tool" <<<"$test_packages" || fail "the test command does not install $tool"
done
while read -r package; do
  grep -qx -- "$package" <<<"$test_packages" || fail "the test command lacks $package"
done <<<"$start_packages"

# 2. What the start target builds.
commands=$("$ninja" -C "$build_dir" -t commands quor_start)
for made in ' -o QUOR ' '/DEMO.DAT' '/Quor.HLP' '/WINHELP.HLP' '/BWCC.DLL'; do
  grep -qF -- "$made" <<<"$commands" || fail "the start target does not make ${made# -o }"
done
if grep -E -- ' -o (tests|bench|fuzz)/|/disk/' <<<"$commands" | head -3 | grep .; then
  fail "the start target builds more than the start needs"
fi

if ((failures > 0)); then
  exit 1
fi
echo "start-quor.sh: $(wc -l <<<"$commands") build commands for the start"
