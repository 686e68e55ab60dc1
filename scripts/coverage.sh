#!/usr/bin/env bash
# Coverage, in two modes; neither is part of the test command.
#
#   scripts/coverage.sh [ctest arguments...]
# Line coverage of every module by the whole test run: builds build-coverage (GCC, Debug,
# WB_COVERAGE), runs every test, then prints per module folder the lines run and the lines
# there are, as scripts/compile-times.sh prints seconds. The instrumented build and run take
# about as long as the Release build's.
#
#   scripts/coverage.sh generators [SAMPLE [SEEDS]]
# What the generators alone reach of the document library's public surface: builds
# build-gencov (clang, Debug, WB_COVERAGE: source-based counts per function and region) with
# the target "generators", runs the tests labelled "generator" (every fuzz target over its seeds
# and corpus, the editor_ops enumerator's spread sample), the enumerator's longer sample of
# SAMPLE programs (default 3000) and the round-trip check over seeds 1 to SEEDS (default 2000),
# then prints per module folder of vizivodu/ the public operations (public methods of the
# document, the viewer, the editor, the table, the printing component and preview, the RTF
# reader and the file entry points; scripts/coverage-map.py lists them) that no generator runs,
# and of those that run the lines of their bodies that none reaches. A generator joins the map
# by building under "generators" and labelling its test "generator" (fuzz/CMakeLists.txt). The
# map is also written to build-gencov/generators-map.md. WB_JOBS sets the parallel compiles
# and runs (default: every core; 3 in this mode, whose Debug compiles with counters are the
# heaviest).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${WB_JOBS:-$(nproc)}

if [ "${1:-}" != generators ]; then
    cmake -S . -B build-coverage -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWB_COVERAGE=ON \
          -DWB_BENCH=OFF -DWB_SUITE_PER_PROCESS=ON -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
    cmake --build build-coverage -j "$jobs"
    find build-coverage -name '*.gcda' -delete
    ctest --test-dir build-coverage -j "$jobs" "$@" || echo "(some tests failed; coverage below)"
    python3 scripts/coverage-table.py build-coverage "$PWD"
    exit 0
fi

jobs=${WB_JOBS:-3}
sample=${2:-3000}
seeds=${3:-2000}
build=build-gencov
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWB_COVERAGE=ON -DWB_FUZZ=OFF \
      -DWB_BENCH=OFF -DWB_SUITE_PER_PROCESS=ON -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$jobs" --target generators
profiles=$PWD/$build/profiles
rm -rf "$profiles"
mkdir -p "$profiles"
# One file of counts per process; a generator that reports a finding still leaves its counts
# (one that crashes leaves none).
export LLVM_PROFILE_FILE=$profiles/%p.profraw QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" -L generator -j "$jobs" --output-on-failure ||
    echo "(a generator found a fault; the map below still holds what ran)"
# Their findings and crashes go to the log; the checks are the tests' business, the counts ours.
log=$build/generators.log
: >"$log"
for ((i = 0; i < jobs; ++i)); do
    "$build/fuzz/editor_ops_enum" --sample "$sample" --shard "$i" --shards "$jobs" >>"$log" 2>&1 &
done
wait
for ((i = 0; i < jobs; ++i)); do
    "$build/fuzz/round_trip_seeds" 1 "$seeds" "$jobs" "$i" >>"$log" 2>&1 &
done
wait
llvm-profdata merge -sparse "$profiles"/*.profraw -o "$build/generators.profdata"
python3 scripts/coverage-map.py "$build" "$PWD" "$build/generators.profdata" \
    $(find "$build/fuzz" -maxdepth 1 -type f -executable | sort) | tee "$build/generators-map.md"
