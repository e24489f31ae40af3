#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times tools/zhash against other tools on one cached file, in one run, and
# prints MB/s and the ratio zhash / fastest peer for each algorithm, once for
# each CPU class: this CPU; (where it has AVX-512) a CPU without AVX-512,
# played by taking AVX-512 away from zhash (ZANDEL_CPU_OFF), OpenSSL
# (OPENSSL_ia32cap) and ISA-L (its AVX variant); and (where it has VPCLMULQDQ)
# one without AVX-512 or the 256-bit carry-less multiply, as processors
# before it, on which zhash's CRC-32 takes its 128-bit path. Each class
# starts with the digest paths zhash takes in it.
#   bench/peers.sh [BUILD_DIR] [SIZE_MIB]
# Environment:
#   RUNS=N          timed runs per tool (default 3; the best counts)
#   CLASSES=LIST    "all", "noavx512" and/or "novpclmul" (default all three)
#   ALGOS=LIST      the algorithms to time (default all ten)
# Installs the peers it needs (openssl, rhash, coreutils, ISA-L, zlib).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
mib=${2:-512}
runs=${RUNS:-3}
classes=${CLASSES:-all noavx512 novpclmul}
algos=${ALGOS:-sfv md4 md5 sha1 sha256 sha512 tiger192 ripemd128 ripemd160 haval256}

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

# One table per CPU class: the zhash paths it takes, the whole commands, then
# the same algorithms in memory, in one process, against the libraries.
#   table CLASS
table() {
    local isal=isal peers="OpenSSL and ISA-L as they choose"
    if [ "$1" = noavx512 ] || [ "$1" = novpclmul ]; then
        # ISA-L's AVX variant folds 128-bit lanes, so it is the peer of both.
        export ZANDEL_CPU_OFF=avx512 OPENSSL_ia32cap=:~0x10000
        [ "$1" = novpclmul ] && ZANDEL_CPU_OFF=avx512,vpclmul
        isal="isal-avx"
        peers="OpenSSL without AVX-512, ISA-L's AVX variant"
    else
        unset ZANDEL_CPU_OFF OPENSSL_ia32cap
    fi
    echo
    echo "== CPU class: $1 (zhash: $("$zhash" --variants); peers: $peers)"
    printf '%-10s %-22s %8s\n' algorithm tool MB/s
    t=$(best cat "$file"); printf '%-10s %-22s %8s\n' read cat "$(mbs "$t")"
    for algo in $algos; do
        case $algo in
        sfv) row sfv "isa-l|$crcpeer $isal" "zlib|$crcpeer zlib" "rhash|rhash --crc32" ;;
        md4) row md4 "openssl|openssl dgst $legacy -md4" "rhash|rhash --md4" ;;
        md5) row md5 "openssl|openssl dgst -md5" "rhash|rhash --md5" "md5sum|md5sum" ;;
        sha1) row sha1 "openssl|openssl dgst -sha1" "rhash|rhash --sha1" "sha1sum|sha1sum" ;;
        sha256) row sha256 "openssl|openssl dgst -sha256" "rhash|rhash --sha256" "sha256sum|sha256sum" ;;
        sha512) row sha512 "openssl|openssl dgst -sha512" "rhash|rhash --sha512" "sha512sum|sha512sum" ;;
        tiger192) row tiger192 "rhash|rhash --tiger" ;;
        ripemd160) row ripemd160 "openssl|openssl dgst -ripemd160" "rhash|rhash --ripemd160" ;;
        *) row "$algo" ;;
        esac
    done
    echo
    "$build/bench/peers_bench" --benchmark_filter='/1048576' --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|^Benchmark'
}

for class in $classes; do
    if [ "$class" = noavx512 ] && ! grep -qw avx512f /proc/cpuinfo; then
        echo
        echo "== CPU class: $class: this CPU has no AVX-512, so the class \"all\" is already without it"
    elif [ "$class" = novpclmul ] && ! grep -qw vpclmulqdq /proc/cpuinfo; then
        echo
        echo "== CPU class: $class: this CPU has no VPCLMULQDQ, so the class \"all\" is already without it"
    else
        table "$class"
    fi
done
