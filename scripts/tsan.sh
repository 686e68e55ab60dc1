#!/usr/bin/env bash
# Builds the rich-document tests with ThreadSanitizer (clang, build folder build-tsan) and runs
# the tests that type while the live-spelling thread checks the document. A report fails the run.
# Not part of scripts/test.sh: the build compiles the libraries a third time.
#   bash scripts/tsan.sh [GTEST_FILTER]   (default: the editor's spelling tests)
#   bash scripts/tsan.sh fuzz [SECONDS] [CORPUS]
#       builds the editor-program fuzz target with live spelling for libFuzzer under the thread
#       sanitizer (folder build-tsan-fuzz) and fuzzes it with one worker for SECONDS (default
#       600), starting from its seeds and those of editor_ops; new inputs go to CORPUS (default
#       a folder in /tmp). The first report stops the run.
#   bash scripts/tsan.sh seeds [INPUT...]
#       builds the same target and runs the spelling programs' seeds (or the inputs named) once
#       each; a report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
build_fuzz() {
    cmake -S . -B build-tsan-fuzz -G Ninja -DWB_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
          -DWB_TSAN=ON -DWB_FUZZ=ON -DWB_SUITE_PER_PROCESS=ON -DWB_BENCH=OFF -DCMAKE_C_COMPILER=clang \
          -DCMAKE_CXX_COMPILER=clang++
    cmake --build build-tsan-fuzz -j "$jobs" --target editor_ops_spelling_fuzz
}
if [[ "${1:-}" == seeds ]]; then
    shift
    build_fuzz
    (($# > 0)) || set -- fuzz/corpus/editor_ops_spelling
    QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 report_signal_unsafe=0 ${TSAN_OPTIONS:-}" \
        build-tsan-fuzz/fuzz/editor_ops_spelling_fuzz -runs=0 "$@"
    exit 0
fi
if [[ "${1:-}" == fuzz ]]; then
    seconds=${2:-600}
    corpus=${3:-$(mktemp -d /tmp/editor_ops_spelling.XXXXXX)}
    mkdir -p "$corpus"
    build_fuzz
    # A failed check aborts, and the sanitizer's report of the crash handler's allocations would
    # take a lock the aborted thread holds: the run hung instead of saving the input. A document
    # read into itself until the size limit takes 9 s of CPU a program, 45 s on a loaded machine.
    QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 report_signal_unsafe=0 ${TSAN_OPTIONS:-}" \
        build-tsan-fuzz/fuzz/editor_ops_spelling_fuzz -max_total_time="$seconds" -timeout=120 \
        "$corpus" fuzz/corpus/editor_ops_spelling fuzz/corpus/editor_ops
    exit 0
fi
filter=${1:-EditorSpelling*}
cmake -S . -B build-tsan -G Ninja -DWB_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DWB_TSAN=ON \
      -DWB_BENCH=OFF -DWB_SUITE_PER_PROCESS=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-tsan -j "$jobs" --target vizivodu_tests
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="exitcode=66 ${TSAN_OPTIONS:-}" \
    build-tsan/tests/vizivodu/vizivodu_tests --gtest_filter="$filter"
