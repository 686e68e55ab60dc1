#!/usr/bin/env bash
# Replays the picture decoders' fuzz targets over their seeds under valgrind's memcheck, which
# sees pixels a decoder hands on without having written them: the sanitizer build cannot (the
# memory sanitizer needs every library, Qt among them, built for it). Builds the targets in
# Release without sanitizers (folder build-memcheck, replaying rather than fuzzing); any report
# fails the run. Not part of scripts/test.sh: the build compiles the libraries once more.
#   bash scripts/memcheck.sh [TARGET...]   (default: the targets that decode pictures)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    targets=(picture_reader bmp_reader metafile_reader graphic_handler document_layout)
fi
cmake -S . -B build-memcheck -G Ninja -DCMAKE_BUILD_TYPE=Release -DWB_BENCH=OFF -DWB_PCH=OFF \
      -DWB_FUZZ=OFF
cmake --build build-memcheck -j "$jobs" --target "${targets[@]/%/_fuzz}"
failed=0
for t in "${targets[@]}"; do
    for seed in fuzz/corpus/"$t"/*; do
        if ! QT_QPA_PLATFORM=offscreen valgrind -q --error-exitcode=3 --leak-check=no \
                build-memcheck/fuzz/"$t"_fuzz "$seed" > /dev/null; then
            echo "memcheck: ${t}_fuzz $seed" >&2
            failed=1
        fi
    done
done
exit "$failed"
