#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times tools/zandel-check against rhash, hashdeep (with its default threads)
# and the coreutils tools on three folder trees, warm cache, in one run:
# checking (SFV, MD5, SHA-256 lists written by those tools; hashdeep audits
# against its own lists) and creating the same three types. The trees: 20,000
# files of 1-64 KiB, 20 files of 50 MiB, and 200,000 files of 10-300 bytes.
# Prints wall seconds, MB/s, peak resident memory, the threads each tool ran
# (the most that one of its processes had beside its main one, or 1 for
# none) and the ratio zandel-check / rhash.
#   bench/trees.sh [BUILD_DIR]
# Environment:
#   RUNS=N         timed runs per cell (default 3; best and median shown)
#   TREES_DIR=DIR  keep the trees in DIR and reuse them on the next run
#                  (default: a temporary folder, removed at the end)
#   ONLY=small|large|tiny  one tree only
#   SKIP_CREATE=1  checks only
#   TYPES=LIST     the list types to time (default: sfv md5 sha256)
# Installs the peers and helpers it needs (rhash, hashdeep, coreutils,
# findutils, procps, openssl, GNU time, Python, mawk).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${RUNS:-3}
only=${ONLY:-}
types=${TYPES:-sfv md5 sha256}

sh scripts/setup.sh rhash hashdeep coreutils findutils procps openssl time python3 mawk
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDEL_TESTS=OFF >/dev/null
ninja -C "$build" zandel-check >/dev/null
zandel=$(realpath "$build/tools/zandel-check")

if [ -n "${TREES_DIR:-}" ]; then
    root=$TREES_DIR
    mkdir -p "$root"
else
    root=$(mktemp -d "${TMPDIR:-/tmp}/zandel-trees-XXXXXX")
    trap 'rm -rf "$root"' EXIT
fi
root=$(realpath "$root")

. bench/treelib.sh

tree_bytes() { find "$1/files" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", s }'; }

# The peak resident memory of one run of a command string in DIR, in KiB,
# and the threads it ran, as "KIB THREADS": the most threads that one of its
# processes had beside its main one (1 for none), seen by looking at the
# command's processes every 20 ms. This run also warms the tool up. Fails
# with the command.
#   peak_and_threads DIR COMMAND
peak_and_threads() {
    local mem pid threads=1 seen
    mem=$(mktemp)
    (cd "$1" && exec /usr/bin/time -f %M -o "$mem" bash -c "$2" >/dev/null 2>&1) &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        seen=$(ps -e -o pid=,ppid=,nlwp= | awk -v root="$pid" '
            { parent[$1] = $2; lwp[$1] = $3 }
            END {
                m = 1
                for (p in parent) {
                    for (q = p; q in parent && q != root; q = parent[q]) {}
                    if (q == root && lwp[p] - 1 > m) m = lwp[p] - 1
                }
                print m
            }')
        [ "$seen" -gt "$threads" ] && threads=$seen
        sleep 0.02
    done
    if ! wait "$pid"; then
        rm -f "$mem"
        return 1
    fi
    echo "$(tail -n 1 "$mem") $threads"
    rm -f "$mem"
}

printf '%-6s %-6s %-7s %-13s %7s %8s %8s %7s %9s %8s %8s\n' \
    tree op type tool threads best_s median_s MB/s peak_MiB z/r_best z/r_med

# Times the tools of one cell of the table on the same files, in DIR: each
# once for its peak memory, then RUNS rounds in which every tool runs once,
# so that a change in the machine's load falls on all of them alike. The
# first tool is rhash; zandel-check's row gets the ratios of its best and
# median times to rhash's. A tool whose command fails (a check that does not
# find every file good, say) gets a FAILED row instead of times.
# cleanup, when set, runs untimed after every run of every tool.
#   cell TREE OP TYPE BYTES DIR NAME COMMAND [NAME COMMAND]...
cleanup=""
cell() {
    local tree=$1 op=$2 type=$3 bytes=$4 dir=$5
    shift 5
    local names=() cmds=() peaks=() threads=() times=() failed=() i t0 t1 probe here=$PWD
    while [ $# -gt 0 ]; do
        names+=("$1")
        cmds+=("$2")
        shift 2
    done
    for i in "${!names[@]}"; do
        if probe=$(peak_and_threads "$dir" "${cmds[i]}"); then
            read -r "peaks[i]" "threads[i]" <<<"$probe"
        else
            failed[i]=1
        fi
        eval "$cleanup"
        times[i]=""
    done
    cd "$dir"
    for _ in $(seq "$runs"); do
        for i in "${!names[@]}"; do
            [ -n "${failed[i]:-}" ] && continue
            t0=$EPOCHREALTIME
            if eval "${cmds[i]}" >/dev/null 2>&1; then
                t1=$EPOCHREALTIME
                times[i]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }') "
            else
                failed[i]=1
            fi
            eval "$cleanup"
        done
    done
    cd "$here"
    local best=() median=() stats
    for i in "${!names[@]}"; do
        [ -n "${failed[i]:-}" ] && continue
        stats=$(printf '%s\n' ${times[i]} | sort -n |
            awk '{ t[NR] = $1 } END { printf "%s %s", t[1], (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }')
        read -r "best[i]" "median[i]" <<<"$stats"
    done
    for i in "${!names[@]}"; do
        if [ -n "${failed[i]:-}" ]; then
            printf '%-6s %-6s %-7s %-13s %7s %8s\n' "$tree" "$op" "$type" "${names[i]}" - FAILED
            continue
        fi
        local ratios="- -"
        if [ "${names[i]}" = zandel-check ] && [ -z "${failed[0]:-}" ]; then
            ratios=$(awk -v zb="${best[i]}" -v zm="${median[i]}" -v rb="${best[0]}" -v rm="${median[0]}" \
                'BEGIN { printf "%.2f %.2f", zb / rb, zm / rm }')
        fi
        awk -v tree="$tree" -v op="$op" -v type="$type" -v tool="${names[i]}" -v threads="${threads[i]}" \
            -v best="${best[i]}" -v median="${median[i]}" -v bytes="$bytes" -v peak="${peaks[i]}" \
            -v ratios="$ratios" 'BEGIN {
            split(ratios, r, " ")
            printf "%-6s %-6s %-7s %-13s %7s %8.3f %8.3f %7.0f %9.1f %8s %8s\n",
                tree, op, type, tool, threads, best, median, bytes / 1e6 / best, peak / 1024, r[1], r[2] }'
    done
}

check_cells() {
    local tree=$1 dir=$2 bytes=$3 type peers
    for type in $types; do
        peers=(rhash "rhash --$type -c check.$type")
        if [ "$type" != sfv ]; then
            peers+=("${type}sum" "${type}sum --quiet -c check.$type")
            peers+=(hashdeep "hashdeep -c $type -a -k check.$type.hashdeep -r -l files")
        fi
        cell "$tree" check "$type" "$bytes" "$dir" "${peers[@]}" zandel-check "'$zandel' '$dir/check.$type'"
    done
}

# Each tool writes one list of every file under files/ with paths relative to
# it. zandel-check writes files/files.TYPE (its name for a one-folder
# request; "yes" takes that name should the save dialog be asked), which is
# removed after each run so that no other tool lists it; the peers write
# outside the tree. The coreutils tools get the walk done by find, as a user
# would; hashdeep (no CRC-32) writes its own format.
create_cells() {
    local tree=$1 dir=$2 bytes=$3 type out peers
    local files="$dir/files"
    for type in $types; do
        out="$files/files.$type"
        rm -f "$out"
        peers=(rhash "rhash --$type -r -o ../created.$type .")
        if [ "$type" != sfv ]; then
            peers+=("${type}sum" "find . -type f -print0 | sort -z | xargs -0 ${type}sum >../created.$type")
            peers+=(hashdeep "hashdeep -c $type -r -l . >../created.$type.hashdeep")
        fi
        cleanup="rm -f '$out'"
        cell "$tree" create "$type" "$bytes" "$files" "${peers[@]}" \
            zandel-check "'$zandel' --create $type --answer yes '$files' && [ -s '$out' ]"
        cleanup=""
    done
}

for tree in small large tiny; do
    [ -n "$only" ] && [ "$only" != "$tree" ] && continue
    dir="$root/$tree"
    make_tree "$dir" "$tree"
    hashdeep_lists "$dir"
    warm "$dir"
    bytes=$(tree_bytes "$dir")
    check_cells "$tree" "$dir" "$bytes"
    [ -n "${SKIP_CREATE:-}" ] || create_cells "$tree" "$dir" "$bytes"
done
