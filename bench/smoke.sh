#!/usr/bin/env bash
# A smoke run of one benchmark executable, not a measurement: each benchmark runs once (or its
# fixed iterations) with its smallest arguments (those of the least sum), so that a benchmark
# that crashes, asserts or throws fails the test run. CTest runs it in builds with benchmarks.
# A benchmark may compare two sizes of one case within its own run and report how many times the
# larger costs the smaller ("growth") beside the most it may ("growth_limit"): a ratio taken in
# one run holds on a busy machine where a time would not. Past its limit it fails the run.
#   bench/smoke.sh <benchmark executable>
set -euo pipefail
exe="$1"

# One name per benchmark: the instance whose numeric arguments sum least ("BM_Paint/0/1"); a
# named argument counts by its value ("BM_Read/mode:2/MB:1").
names=$("$exe" --benchmark_list_tests=true | awk -F/ '
{
    size = 0
    for (i = 2; i <= NF; ++i) {
        value = $i
        sub(/^[A-Za-z_][A-Za-z0-9_]*:/, "", value)
        if (value ~ /^-?[0-9]+$/) size += value
    }
    if (!($1 in best) || size < best[$1]) { best[$1] = size; pick[$1] = $0 }
}
END { for (f in pick) print pick[f] }')
[ -n "$names" ] || { echo "$exe lists no benchmark"; exit 1; }

filter=$(printf '%s\n' "$names" | sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd '|')
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Google Benchmark 1.7 takes the minimum time as seconds; one iteration outlasts this one.
"$exe" "--benchmark_filter=^($filter)\$" --benchmark_min_time=0.000001 \
    "--benchmark_out=$out" --benchmark_out_format=json

python3 - "$out" <<'EOF'
import json, sys
failed = False
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if "growth" in b and "growth_limit" in b and not b["growth"] <= b["growth_limit"]:
        print(f"{b['name']}: the larger case costs {b['growth']:.1f} times the smaller,"
              f" more than {b['growth_limit']:g}")
        failed = True
sys.exit(1 if failed else 0)
EOF
