#!/bin/bash
# Times tools/zandel-check against rhash and the coreutils tools on two folder
# trees, warm cache, in one run: checking (SFV, MD5, SHA-256 lists written by
# those tools) and creating the same three types. Prints wall seconds, MB/s,
# peak resident memory and the ratio zandel-check / rhash.
#   bench/trees.sh [BUILD_DIR]
# Environment:
#   RUNS=N         timed runs per cell (default 3; best and median shown)
#   TREES_DIR=DIR  keep the trees in DIR and reuse them on the next run
#                  (default: a temporary folder, removed at the end)
#   ONLY=small|large  one tree only
#   SKIP_CREATE=1  checks only
# Installs the peers it needs (rhash, coreutils, openssl, GNU time, Python).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${RUNS:-3}
only=${ONLY:-}

sh scripts/setup.sh rhash coreutils openssl time python3 findutils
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

# Writes the files of one tree under DIR/files from a keystream of AES-128-CTR
# over zeros with a fixed key, so that every run hashes the same bytes; sizes
# come from a fixed linear congruential sequence. One Python process writes
# them all: starting a process per file would take longer than the hashing.
#   make_tree DIR small|large
make_tree() {
    local dir=$1 kind=$2
    [ -f "$dir/.complete" ] && return 0
    rm -rf "$dir"
    mkdir -p "$dir/files"
    echo "trees: writing the $kind tree in $dir" >&2
    # The keystream ends when Python closes the pipe; only Python's own
    # status counts.
    { openssl enc -aes-128-ctr -nosalt -K 5a616e64656c2d62656e63682d747265 \
        -iv 00000000000000000000000000000000 -in /dev/zero 2>/dev/null || true; } |
    /usr/bin/python3 -c '
import os, sys
base, kind = sys.argv[1], sys.argv[2]
stream = sys.stdin.buffer
def write(path, size):
    data = stream.read(size)
    if len(data) != size:
        sys.exit("trees: the keystream ended early")
    with open(path, "wb") as f:
        f.write(data)
if kind == "small":
    # 20 folders x 10 subfolders x 100 files of 1 to 64 KiB.
    seed = 12345
    for d in range(20):
        for s in range(10):
            folder = os.path.join(base, "d%02d" % d, "s%d" % s)
            os.makedirs(folder)
            for f in range(100):
                seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
                write(os.path.join(folder, "f%03d.bin" % f), 1024 + seed % (63 * 1024 + 1))
else:
    for f in range(20):
        write(os.path.join(base, "f%02d.bin" % f), 50 << 20)
' "$dir/files" "$kind"
    # The lists for the checks, at the tree top, with relative paths.
    (cd "$dir" && rhash --sfv -r files >check.sfv \
        && find files -type f -print0 | sort -z | xargs -0 md5sum >check.md5 \
        && find files -type f -print0 | sort -z | xargs -0 sha256sum >check.sha256)
    touch "$dir/.complete"
}

# Reads every file of a tree once, so that all tools find it cached.
warm() { find "$1/files" -type f -print0 | xargs -0 cat >/dev/null; }

tree_bytes() { find "$1/files" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", s }'; }

# Runs a command string in DIR: once under GNU time for the peak resident
# memory (which also warms up the tool), then RUNS times for the wall time.
# Prints "best median peak_kib"; "fail" when the command fails.
#   measure DIR COMMAND
measure() {
    local dir=$1 cmd=$2 mem t0 t1 times=()
    mem=$(mktemp)
    if ! (cd "$dir" && /usr/bin/time -f %M -o "$mem" bash -c "$cmd" >/dev/null 2>&1); then
        rm -f "$mem"
        echo fail
        return
    fi
    local peak
    peak=$(tail -n 1 "$mem")
    rm -f "$mem"
    local here=$PWD ok=1
    cd "$dir"
    for _ in $(seq "$runs"); do
        t0=$EPOCHREALTIME
        eval "$cmd" >/dev/null 2>&1 || { ok=0; break; }
        t1=$EPOCHREALTIME
        times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')")
    done
    cd "$here"
    [ "$ok" = 1 ] || { echo fail; return; }
    printf '%s\n' "${times[@]}" | sort -n |
        awk -v peak="$peak" '{ t[NR] = $1 } END { printf "%s %s %s\n", t[1], t[int((NR + 1) / 2)], peak }'
}

printf '%-6s %-6s %-7s %-16s %8s %8s %8s %9s %6s\n' \
    tree op type tool best_s median_s MB/s peak_MiB z/rhash

# One row per tool; the zandel-check row gets the ratio of its best time to
# rhash's, measured before it.
#   row TREE OP TYPE TOOL BYTES DIR COMMAND
rhash_best=""
row() {
    local tree=$1 op=$2 type=$3 tool=$4 bytes=$5 dir=$6 cmd=$7 result best median peak ratio=""
    result=$(measure "$dir" "$cmd")
    if [ "$result" = fail ]; then
        printf '%-6s %-6s %-7s %-16s %8s\n' "$tree" "$op" "$type" "$tool" FAILED
        return
    fi
    read -r best median peak <<<"$result"
    [ "$tool" = rhash ] && rhash_best=$best
    if [ "$tool" = zandel-check ] && [ -n "$rhash_best" ]; then
        ratio=$(awk -v z="$best" -v r="$rhash_best" 'BEGIN { printf "%.2f", z / r }')
    fi
    awk -v tree="$tree" -v op="$op" -v type="$type" -v tool="$tool" -v best="$best" \
        -v median="$median" -v bytes="$bytes" -v peak="$peak" -v ratio="$ratio" 'BEGIN {
        printf "%-6s %-6s %-7s %-16s %8.3f %8.3f %8.0f %9.1f %6s\n",
            tree, op, type, tool, best, median, bytes / 1e6 / best, peak / 1024, ratio }'
}

# Checks must find every file good; a tool that reports anything else fails
# its row instead of being timed.
check_rows() {
    local tree=$1 dir=$2 bytes=$3
    rhash_best=""
    row "$tree" check sfv rhash "$bytes" "$dir" "rhash --sfv -c check.sfv"
    row "$tree" check sfv zandel-check "$bytes" "$dir" "'$zandel' '$dir/check.sfv'"
    rhash_best=""
    row "$tree" check md5 rhash "$bytes" "$dir" "rhash --md5 -c check.md5"
    row "$tree" check md5 md5sum "$bytes" "$dir" "md5sum --quiet -c check.md5"
    row "$tree" check md5 zandel-check "$bytes" "$dir" "'$zandel' '$dir/check.md5'"
    rhash_best=""
    row "$tree" check sha256 rhash "$bytes" "$dir" "rhash --sha256 -c check.sha256"
    row "$tree" check sha256 sha256sum "$bytes" "$dir" "sha256sum --quiet -c check.sha256"
    row "$tree" check sha256 zandel-check "$bytes" "$dir" "'$zandel' '$dir/check.sha256'"
}

# Each tool writes one list of every file under files/ with paths relative to
# it. zandel-check writes files/files.TYPE (its name for a one-folder
# request; "yes" takes that name should the save dialog be asked), which is
# removed before each run; the peers write outside the tree. The coreutils
# tools get the walk done by find, as a user would.
create_rows() {
    local tree=$1 dir=$2 bytes=$3 type tool cmd out
    local files="$dir/files"
    for type in sfv md5 sha256; do
        rhash_best=""
        out="$files/files.$type"
        rm -f "$out"
        row "$tree" create "$type" rhash "$bytes" "$files" "rhash --$type -r -o ../created.$type ."
        if [ "$type" != sfv ]; then
            tool=${type}sum
            row "$tree" create "$type" "$tool" "$bytes" "$files" \
                "find . -type f -print0 | sort -z | xargs -0 $tool >../created.$type"
        fi
        row "$tree" create "$type" zandel-check "$bytes" "$dir" \
            "rm -f '$out' && '$zandel' --create $type --answer yes '$files' && [ -s '$out' ]"
        rm -f "$out"
    done
}

create_ready=0
grep -q -- '--create' tools/zandel-check.cpp && create_ready=1

for tree in small large; do
    [ -n "$only" ] && [ "$only" != "$tree" ] && continue
    dir="$root/$tree"
    make_tree "$dir" "$tree"
    warm "$dir"
    bytes=$(tree_bytes "$dir")
    check_rows "$tree" "$dir" "$bytes"
    if [ -z "${SKIP_CREATE:-}" ]; then
        if [ "$create_ready" = 1 ]; then
            create_rows "$tree" "$dir" "$bytes"
        else
            echo "$tree: zandel-check has no --create yet; creation left out" >&2
        fi
    fi
done
