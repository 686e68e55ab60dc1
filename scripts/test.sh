#!/usr/bin/env bash
# Builds and runs every test; CI runs this command. First the format, layering and idiom
# checks, then
#  1. Debug with AddressSanitizer and UndefinedBehaviorSanitizer (clang), every module, the fuzz
#     targets: every suite runs, each in one process or a few shards (the sanitizers' start-up in
#     a process per test cost ten times the tests themselves), and the fuzz targets replay their
#     seeds through their replay main: libFuzzer's coverage instrumentation of every module
#     (WB_FUZZ) serves fuzzing, which runs apart, and cost this build a sixth of its compiling;
#  2. Release (-O3), the configuration packagers build: the modules, the programs, the
#     benchmarks and every suite (test code at -O1), each test suite in a process of its own; so
#     the tests run both in isolation and one after another. Each benchmark runs once at its
#     smallest size (a smoke run, label bench_smoke). Before it compiles, every header is
#     compiled alone (scripts/check-headers.py), so a header that misses an #include fails, and
#     clang-tidy looks at the sources whose code the last commits changed
#     (scripts/check-tidy.sh).
# Both builds compile in unity batches (eight sources of a target in one compile: the standard
# and our own headers are parsed once per batch, not once per source), which more than halves
# their compile time; so two sources' file-local names must differ. Day-to-day builds compile
# each source alone.
# After each build the seconds spent compiling each module folder are printed, so that growth
# shows in every log (scripts/compile-times.sh).
# scripts/run.sh and day-to-day work use RelWithDebInfo, whose code differs from Release's only
# in the optimiser's level and debug information; CI does not build it a third time.
# Each build folder is kept, so a second run rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Each step is announced with the seconds spent so far, so a slow step shows in CI's log.
step() { echo "== [${SECONDS}s] $*"; }

step "format, layering and idioms"
bash scripts/check-format.sh
bash scripts/check-layers.sh
bash scripts/check-idioms.sh

jobs=$(nproc)
common=(-G Ninja -DWB_WERROR=ON -DCMAKE_UNITY_BUILD=ON)

step "sanitizer build (Debug)"
cmake -S . -B build-asan "${common[@]}" -DCMAKE_BUILD_TYPE=Debug -DWB_SANITIZE=ON -DWB_FUZZ=OFF \
      -DWB_SUITE_PER_PROCESS=ON -DWB_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-asan -j "$jobs"
bash scripts/compile-times.sh build-asan
step "sanitizer build: every suite and the fuzz seeds"
# The suites that hand our files to other programs (LibreOffice, pandoc, python-docx, tidy) run in
# the Release build only: their time is the other programs', and what they check is the same file.
GTEST_FILTER='-*OutsideReaders.*:HTMLExportReaders.*:VdconvertOutside.*:VdconvertShown.*' \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

step "Release build"
cmake -S . -B build-release "${common[@]}" -DCMAKE_BUILD_TYPE=Release -DWB_BENCH=ON -DWB_PCH=OFF
step "every header on its own; clang-tidy on the changed sources"
python3 scripts/check-headers.py build-release
bash scripts/check-tidy.sh build-release
step "Release build: compiling"
cmake --build build-release -j "$jobs"
bash scripts/compile-times.sh build-release
step "Release build: every suite and a smoke run of every benchmark"
ctest --test-dir build-release --output-on-failure -j "$jobs"

step "All tests and checks passed."
