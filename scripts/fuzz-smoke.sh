#!/usr/bin/env bash
# Runs every fuzz target for a short bounded time from its seed corpus.
# Usage: fuzz-smoke.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/fuzz}
seconds=${2:-20}
passed=0
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "$build_dir"/fuzz/fuzz_*; do
  [[ -x "$target" && -f "$target" ]] || continue
  name=$(basename "$target")
  mkdir -p "$work/$name"
  seeds=fuzz/corpus/${name#fuzz_}
  args=("$work/$name")
  [[ -d "$seeds" ]] && args+=("$seeds")
  echo "fuzz: $name for ${seconds}s"
  if "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/$name-" \
      "${args[@]}" >"$work/$name.log" 2>&1; then
    passed=$((passed + 1))
    grep -E '^stat::number_of_executed_units' "$work/$name.log" || true
  else
    failed=$((failed + 1))
    tail -n 60 "$work/$name.log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0 && passed > 0))
