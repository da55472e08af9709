#!/bin/sh
# A benchmark program as built keeps Google Benchmark's own flags: --benchmark_format=json gives
# a JSON report on standard output with the goal lines beside it on the error stream,
# --benchmark_out writes its file, and the console report still ends in the goal lines.
# Usage: report_formats_test.sh BENCH_VALUES_PROGRAM
set -eu
program=$1
# One ratio goal: the measure and its peer, each a fast case.
filter='^amountText(SixByte|Snprintf)$'
goal='ratio amountText / snprintf: '
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $1" >&2
    for f in "$work"/*; do
        echo "--- $f" >&2
        cat "$f" >&2
    done
    exit 1
}

"$program" --benchmark_format=json --benchmark_filter="$filter" --benchmark_min_time=0.001 \
    --benchmark_out="$work/out.json" --benchmark_out_format=json \
    >"$work/stdout.json" 2>"$work/stderr" || fail "the JSON run failed"
python3 -m json.tool "$work/stdout.json" >/dev/null || fail "standard output is no JSON"
grep -q '"name": "amountTextSixByte"' "$work/stdout.json" || fail "no run in the JSON report"
grep -q "^$goal" "$work/stderr" || fail "no goal line beside the JSON report"
[ -s "$work/out.json" ] || fail "--benchmark_out wrote nothing"
python3 -m json.tool "$work/out.json" >/dev/null || fail "the --benchmark_out file is no JSON"
grep -q '"name": "amountTextSnprintf"' "$work/out.json" || fail "no run in the --benchmark_out file"
rm -f "$work"/*

"$program" --benchmark_format=csv --benchmark_filter="$filter" --benchmark_min_time=0.001 \
    >"$work/stdout.csv" 2>"$work/stderr" || fail "the CSV run failed"
head -n 1 "$work/stdout.csv" | grep -q '^name,iterations,' || fail "standard output is no CSV"
grep -q "$goal" "$work/stdout.csv" && fail "a goal line in the CSV report"
grep -q "^$goal" "$work/stderr" || fail "no goal line beside the CSV report"
rm -f "$work"/*

"$program" --benchmark_filter="$filter" --benchmark_min_time=0.001 >"$work/console" 2>&1 ||
    fail "the console run failed"
grep -q "^$goal" "$work/console" || fail "no goal line after the console report"
echo "ok"
