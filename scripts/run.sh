#!/bin/sh
# Installs what is missing, builds Zandel and runs it on a folder.
# The window is not built yet: for now this builds the digest engines and runs
# their benchmarks, then prints the checksum of every file of FOLDER with each
# of the ten algorithms through the developer tool zhash.
set -eu
cd "$(dirname "$0")/.."

sh scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build

./build/bench/hashing_bench --benchmark_min_time=0.2 --benchmark_filter='/1048576'
if [ $# -gt 0 ]; then
    find "$1" -type f -print0 | xargs -0 -r ./build/tools/zhash sha256
fi
