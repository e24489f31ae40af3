#!/bin/bash
# Times tools/zhash against other tools on one cached file, in one run, and
# prints MB/s and the ratio zhash / fastest peer for each algorithm.
#   bench/peers.sh [BUILD_DIR] [SIZE_MIB]
# Installs the peers it needs (openssl, rhash, coreutils, ISA-L, zlib).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
mib=${2:-512}
runs=${RUNS:-3}

sh scripts/setup.sh openssl rhash coreutils libisal-dev zlib1g-dev librhash-dev libssl-dev bc
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDEL_TESTS=OFF >/dev/null
ninja -C "$build" zhash crc32_peer peers_bench >/dev/null

file=$(mktemp "${TMPDIR:-/tmp}/zandel-peers-XXXXXX")
trap 'rm -f "$file"' EXIT
head -c "$((mib << 20))" /dev/urandom >"$file"
cat "$file" >/dev/null   # into the page cache

zhash="$build/tools/zhash"
crcpeer="$build/bench/crc32_peer"
legacy="-provider legacy -provider default"

# Best wall time of $runs runs, in seconds.
best() {
    local best_t="" t0 t1 t
    for _ in $(seq "$runs"); do
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || { echo "fail"; return; }
        t1=$(date +%s.%N)
        t=$(echo "$t1 - $t0" | bc -l)
        if [ -z "$best_t" ] || [ "$(echo "$t < $best_t" | bc -l)" = 1 ]; then best_t=$t; fi
    done
    echo "$best_t"
}

mbs() { echo "scale=0; $mib * 1048576 / 1000000 / $1" | bc -l; }

printf '%-10s %-22s %8s\n' algorithm tool MB/s
row() {  # algorithm, then pairs of "name|command"
    local algo=$1; shift
    local ours t fastest=0 fastname=-
    t=$(best $zhash "$algo" "$file"); ours=$(mbs "$t")
    printf '%-10s %-22s %8s\n' "$algo" zhash "$ours"
    for peer in "$@"; do
        local name=${peer%%|*} cmd=${peer#*|} speed
        # shellcheck disable=SC2086
        t=$(best $cmd "$file")
        if [ "$t" = fail ]; then printf '%-10s %-22s %8s\n' "" "$name" n/a; continue; fi
        speed=$(mbs "$t")
        printf '%-10s %-22s %8s\n' "" "$name" "$speed"
        if [ "$speed" -gt "$fastest" ]; then fastest=$speed; fastname=$name; fi
    done
    if [ "$fastest" -gt 0 ]; then
        printf '%-10s %-22s %8s\n' "" "ratio vs $fastname" "$(echo "scale=2; $ours / $fastest" | bc -l)"
    fi
}

t=$(best cat "$file"); printf '%-10s %-22s %8s\n' read cat "$(mbs "$t")"
row sfv "isa-l|$crcpeer isal" "zlib|$crcpeer zlib" "rhash|rhash --crc32"
row md4 "openssl|openssl dgst $legacy -md4" "rhash|rhash --md4"
row md5 "openssl|openssl dgst -md5" "rhash|rhash --md5" "md5sum|md5sum"
row sha1 "openssl|openssl dgst -sha1" "rhash|rhash --sha1" "sha1sum|sha1sum"
row sha256 "openssl|openssl dgst -sha256" "rhash|rhash --sha256" "sha256sum|sha256sum"
row sha512 "openssl|openssl dgst -sha512" "rhash|rhash --sha512" "sha512sum|sha512sum"
row tiger192 "rhash|rhash --tiger"
row ripemd128
row ripemd160 "openssl|openssl dgst -ripemd160" "rhash|rhash --ripemd160"
row haval256

# The same algorithms in memory, in one process, against the libraries.
echo
"$build/bench/peers_bench" --benchmark_filter='/1048576' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|^Benchmark'
