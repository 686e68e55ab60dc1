#!/usr/bin/env bash
# Line coverage of every module by the whole test run: builds build-coverage (GCC, Debug,
# WB_COVERAGE), runs every test, then prints per module folder the lines run and the lines
# there are, as scripts/compile-times.sh prints seconds. Not part of the test command: the
# instrumented build and run take about as long as the Release build's.
#   scripts/coverage.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-coverage -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWB_COVERAGE=ON -DWB_BENCH=OFF \
      -DWB_SUITE_PER_PROCESS=ON -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
cmake --build build-coverage -j "$(nproc)"
find build-coverage -name '*.gcda' -delete
ctest --test-dir build-coverage -j "$(nproc)" "$@" || echo "(some tests failed; coverage below)"
python3 scripts/coverage-table.py build-coverage "$PWD"
