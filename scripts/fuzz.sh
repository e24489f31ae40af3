#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and runs each over its committed corpus
# (tests/fuzz/corpus/<target>) and then for SECONDS more (default 600).
# A crash input is written into that corpus folder, so that it is kept and
# replayed by every later run; new inputs found on the way go to a scratch
# folder. Any crash or sanitizer report fails the script.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-600}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZANDEL_FUZZ=ON -DZANDEL_TESTS=OFF -DZANDEL_BENCH=OFF >/dev/null
ninja -C build-fuzz checksumreader_fuzz languagefile_fuzz settings_fuzz savedlist_fuzz

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The targets run side by side, each for the whole time; their output
# follows in turn once all have ended.
targets="checksumreader_fuzz languagefile_fuzz settings_fuzz savedlist_fuzz"
for target in $targets; do
    corpus="tests/fuzz/corpus/$target"
    mkdir -p "$scratch/$target"
    (
        status=0
        "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
            -max_len=65536 -print_final_stats=1 -artifact_prefix="$corpus/" \
            "$scratch/$target" "$corpus" >"$scratch/$target.log" 2>&1 || status=$?
        echo "$status" >"$scratch/$target.status"
    ) &
done
wait
failed=0
for target in $targets; do
    echo "fuzz: $target for ${seconds}s over tests/fuzz/corpus/$target"
    cat "$scratch/$target.log"
    if [ "$(cat "$scratch/$target.status")" != 0 ]; then
        echo "fuzz: $target failed" >&2
        failed=1
    fi
done
exit "$failed"
