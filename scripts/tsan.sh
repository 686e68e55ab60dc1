#!/usr/bin/env bash
# Builds the rich-document tests with ThreadSanitizer (clang, build folder build-tsan) and runs
# the tests that type while the live-spelling thread checks the document. A report fails the run.
# Not part of scripts/test.sh: the build compiles the libraries a third time.
#   bash scripts/tsan.sh [GTEST_FILTER]   (default: the editor's spelling tests)
set -euo pipefail
cd "$(dirname "$0")/.."
filter=${1:-EditorSpelling*}
jobs=${JOBS:-$(nproc)}
cmake -S . -B build-tsan -G Ninja -DWB_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DWB_TSAN=ON \
      -DWB_BENCH=OFF -DWB_SUITE_PER_PROCESS=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-tsan -j "$jobs" --target vizivodu_tests
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="exitcode=66 ${TSAN_OPTIONS:-}" \
    build-tsan/tests/vizivodu/vizivodu_tests --gtest_filter="$filter"
