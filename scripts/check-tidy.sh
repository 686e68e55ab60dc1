#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy (faults that compile: bugprone-*, performance-*) on
# the C++ sources whose code the last commits changed (WB_TIDY_COMMITS, 10 by default; a file
# moved or given new include paths only is not looked at again), or on every source with --all. Needs a configured build folder with compile_commands.json (first argument
# or WB_TIDY_BUILD, build-release by default). Prints each finding; fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."

all=0
if [[ "${1:-}" == "--all" ]]; then
    all=1
    shift
fi
build="${1:-${WB_TIDY_BUILD:-build-release}}"
[[ -f "$build/compile_commands.json" ]] || { echo "check-tidy: no $build/compile_commands.json" >&2; exit 2; }

if ((all)); then
    files=$(git ls-files -- '*.cpp')
else
    commits="${WB_TIDY_COMMITS:-10}"
    depth=$(git rev-list --count HEAD)
    ((commits < depth)) || commits=$((depth - 1))
    files=$(git diff --name-only -M --diff-filter=AMR "HEAD~$commits" -- '*.cpp' |
        while read -r file; do
            if git diff -M -U0 "HEAD~$commits" -- "$file" |
                grep -E '^[+-]' | grep -v -E '^(\+\+\+|---)' |
                grep -q -v -E '^[+-][[:space:]]*(#[[:space:]]*include|$)'; then
                echo "$file"
            fi
        done)
fi
# Only the modules' and programs' sources the build compiles: not tests, benchmarks or fuzz
# targets (clang-tidy 14 crashes on some GoogleTest sources), not removed files.
files=$(grep -v -E '^(tests|bench|fuzz)/' <<<"$files" || true)
# The compile commands without the build's precompiled header (GCC's, which clang cannot read),
# and a unity batch's command given to each of its sources.
database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
python3 - "$build/compile_commands.json" "$database/compile_commands.json" <<'PY'
import json, re, sys
entries = []
for entry in json.load(open(sys.argv[1])):
    entry["command"] = re.sub(r" -include \S*cmake_pch\.hxx| -Winvalid-pch|"
                              r" -Xclang -include-pch -Xclang \S+| -Xclang -include -Xclang \S+",
                              "", entry["command"])
    if "/Unity/unity_" not in entry["file"]:
        entries.append(entry)
        continue
    batch = open(entry["file"], encoding="utf-8").read()
    for source in re.findall(r'^#include "([^"]+)"', batch, re.MULTILINE):
        entries.append(dict(entry, file=source,
                            command=entry["command"].replace(entry["file"], source)))
json.dump(entries, open(sys.argv[2], "w"))
PY
# Only sources the build compiles (not fuzz targets of another build, not removed files).
files=$(python3 - "$database/compile_commands.json" $files <<'PY'
import json, os, sys
known = {os.path.realpath(e["file"]) for e in json.load(open(sys.argv[1]))}
print("\n".join(f for f in sys.argv[2:] if os.path.realpath(f) in known))
PY
)
[[ -n "$files" ]] || { echo "check-tidy: no changed sources"; exit 0; }
echo "check-tidy: $(wc -w <<<"$files") sources"
# GCC's warning options in the compile commands are unknown to clang.
xargs -r -n 4 -P "$(nproc)" clang-tidy -p "$database" --quiet \
    --extra-arg=-Wno-unknown-warning-option <<<"$files" 2>&1 |
    grep -v -E '^[0-9]+ (warnings?|errors?)( and [0-9]+ (warnings?|errors?))? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' |
    tee /tmp/check-tidy.$$ || true
if grep -q -E '(warning|error): ' /tmp/check-tidy.$$; then
    rm -f /tmp/check-tidy.$$
    exit 1
fi
rm -f /tmp/check-tidy.$$
