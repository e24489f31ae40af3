#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the window against tools/zandel-check on the small tree of trees.sh
# (20,000 files of 1 to 64 KiB), warm cache, in one run on a virtual X server:
# a check of one SFV and one MD5 list at the tree's top, and a creation of an
# MD5 list of every file. Prints wall seconds, the window's peak resident
# memory and the ratio window / zandel-check.
#   bench/window.sh [BUILD_DIR]
# Environment:
#   RUNS=N         timed runs per cell (default 3; best and median shown)
#   TREES_DIR=DIR  keep the tree in DIR and reuse it on the next run
#   ONLY=check|create  one of the two cells
#
# The window checks with "AutoClose After Check Reports: OK" on and ends by
# itself. Its time runs from its start to the moment its caption falls back
# to the plain title, which it does when the run is over and the close
# count-down begins (xprop -spy stamps every caption change). The count-down
# is shown on its own; it should last about three seconds. max_gap is the
# longest time between two caption changes while the run worked: the status
# timer rewrites the caption twice a second, so a gap well above 500 ms
# means the window did not serve its events for that long.
set -euo pipefail
if [ "${1:-}" = "--inner" ]; then
    shift
    inner=1
else
    inner=""
fi
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${RUNS:-3}

if [ -z "$inner" ]; then
    sh scripts/setup.sh rhash coreutils findutils openssl time python3 mawk gzip xvfb x11-utils dbus
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDEL_TESTS=OFF >/dev/null
    ninja -C "$build" zandel zandel-check >/dev/null
    exec sh scripts/with-xvfb.sh dbus-run-session -- bash "$0" --inner "$build"
fi

. bench/treelib.sh

if [ -n "${TREES_DIR:-}" ]; then
    root=$TREES_DIR
    mkdir -p "$root"
    work=$(mktemp -d "${TMPDIR:-/tmp}/zandel-window-XXXXXX")
    trap 'rm -rf "$work"' EXIT
else
    root=$(mktemp -d "${TMPDIR:-/tmp}/zandel-window-XXXXXX")
    work=$root/work
    mkdir -p "$work"
    trap 'rm -rf "$root"' EXIT
fi
root=$(realpath "$root")
work=$(realpath "$work")

make_tree "$root/small" small
# The window checks every list at the top of the folder it gets: a tree of
# its own with the SFV and MD5 lists only, its files linked to the small
# tree's.
tree=$root/window
if [ ! -f "$tree/.complete" ]; then
    rm -rf "$tree"
    mkdir -p "$tree"
    cp -al "$root/small/files" "$tree/files"
    cp "$root/small/check.sfv" "$root/small/check.md5" "$tree/"
    touch "$tree/.complete"
fi
warm "$tree"

check=$(realpath "$build/tools/zandel-check")
# The program keeps its settings beside itself when a settings file stands
# there; everything else goes to a private home.
mkdir -p "$work/app" "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/src/shell/zandel" "$work/app/zandel" 2>/dev/null || cp "$(find "$build" -type f -name zandel -perm -u+x | head -n 1)" "$work/app/zandel"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

settings() {
    printf '[Options]\nAllowMultipleInstances=1\nAlwaysPromptForFilename=0\nCloseAfterOKCheck=1\nCloseAfterOKCreation=1\n' >"$work/app/zandel.ini"
}

main_window() {
    xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Zandel v.*/\1/p' | head -n 1
}

# Runs the window once with ARGS; sets w_run (start to the end of the run),
# w_down (the close count-down), w_gap (longest caption gap while running,
# ms), w_peak (KiB) and w_status.
run_window() {
    settings
    local spy=$work/spy.log mem=$work/mem t0 pid win="" spypid="" deadline
    : >"$spy"
    t0=$EPOCHREALTIME
    # A question that nobody answers must not hold the benchmark for ever.
    /usr/bin/time -f %M -o "$mem" timeout 900 "$work/app/zandel" "$@" >/dev/null 2>"$work/window.err" &
    pid=$!
    deadline=$((SECONDS + 30))
    while [ -z "$win" ] && [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do
        win=$(main_window)
        [ -n "$win" ] || sleep 0.01
    done
    if [ -n "$win" ]; then
        xprop -spy -id "$win" _NET_WM_NAME 2>/dev/null |
            while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >"$spy" &
        spypid=$!
    fi
    w_status=0
    wait "$pid" || w_status=$?
    local t1=$EPOCHREALTIME
    [ -n "$spypid" ] && { kill "$spypid" 2>/dev/null || true; wait "$spypid" 2>/dev/null || true; }
    w_peak=$(tail -n 1 "$mem")
    # The last change to the plain title ends the run; the gaps are taken
    # between the changes before it.
    read -r w_run w_down w_gap < <(awk -v t0="$t0" -v t1="$t1" '
        {
            t = $1
            title = $0
            sub(/^[^"]*"/, "", title)
            plain = (title !~ /\) - /)
            n++; ts[n] = t; pl[n] = plain
        }
        END {
            last = 0
            for (i = n; i >= 1; --i) if (pl[i] && i > 1 && !pl[i - 1]) { last = i; break }
            if (!last) { print "- - -"; exit }
            gap = 0
            for (i = 2; i <= last; ++i) if (!pl[i - 1] && ts[i] - ts[i - 1] > gap) gap = ts[i] - ts[i - 1]
            printf "%.3f %.3f %.0f\n", ts[last] - t0, t1 - ts[last], gap * 1000
        }' "$spy")
}

# One check of a one-file tree first: the window's first start in a fresh
# home builds the font cache, which no timed run should pay for.
mkdir -p "$work/warm"
printf 'warm' >"$work/warm/a.bin"
printf 'a.bin %s\r\n' "$(gzip -c <"$work/warm/a.bin" | tail -c 8 | head -c 4 | od -An -tx1 |
    awk '{ printf "%s%s%s%s", toupper($4), toupper($3), toupper($2), toupper($1) }')" >"$work/warm/warm.sfv"
run_window "$work/warm"
if [ "$w_status" -ne 0 ]; then
    echo "window: the warm-up check failed (status $w_status):" >&2
    cat "$work/window.err" >&2
    exit 1
fi
# What every start costs before the first file: the program's start, the
# window and the start timer that lets it show before a check begins.
start_s=$w_run

median_of() { printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
best_of() { printf '%s\n' "$@" | sort -n | head -n 1; }

printf '%-6s %-13s %8s %8s %9s %11s %10s %8s %8s\n' \
    op tool best_s median_s peak_MiB countdown_s max_gap_ms w/z_best w/z_med

# cell OP CHECK_ARGS WINDOW_ARGS CLEANUP
cell() {
    local op=$1 cargs=$2 wargs=$3 clean=$4 ct=() wt=() downs=() gaps=() peak=0 cpeak t0 t1 i
    local mem=$work/cmem
    # zandel-check once for its memory (and to warm it up), then the rounds.
    (cd "$tree" && eval "/usr/bin/time -f %M -o '$mem' '$check' $cargs" >/dev/null 2>&1) || {
        echo "window: zandel-check failed on $op" >&2; exit 1; }
    cpeak=$(tail -n 1 "$mem")
    eval "$clean"
    for i in $(seq "$runs"); do
        t0=$EPOCHREALTIME
        (cd "$tree" && eval "'$check' $cargs" >/dev/null 2>&1)
        t1=$EPOCHREALTIME
        ct+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')")
        eval "$clean"
        eval "run_window $wargs"
        eval "$clean"
        if [ "$w_status" -ne 0 ] || [ "$w_run" = - ]; then
            echo "window: the window's $op failed (status $w_status):" >&2
            cat "$work/window.err" >&2
            exit 1
        fi
        wt+=("$w_run")
        downs+=("$w_down")
        gaps+=("$w_gap")
        [ "$w_peak" -gt "$peak" ] && peak=$w_peak
    done
    local cb cm wb wm
    cb=$(best_of "${ct[@]}"); cm=$(median_of "${ct[@]}")
    wb=$(best_of "${wt[@]}"); wm=$(median_of "${wt[@]}")
    awk -v op="$op" -v b="$cb" -v m="$cm" -v p="$cpeak" 'BEGIN {
        printf "%-6s %-13s %8.3f %8.3f %9.1f %11s %10s %8s %8s\n", op, "zandel-check", b, m, p / 1024, "-", "-", "-", "-" }'
    awk -v op="$op" -v b="$wb" -v m="$wm" -v p="$peak" -v cb="$cb" -v cm="$cm" \
        -v d="$(median_of "${downs[@]}")" -v g="$(printf '%s\n' "${gaps[@]}" | sort -n | tail -n 1)" 'BEGIN {
        printf "%-6s %-13s %8.3f %8.3f %9.1f %11.3f %10d %8.2f %8.2f\n", op, "window", b, m, p / 1024, d, g, b / cb, m / cm }'
}

only=${ONLY:-}
[ -n "$only" ] && [ "$only" != check ] || cell check "'$tree'" "'$tree'" ":"
[ -n "$only" ] && [ "$only" != create ] || cell create "--create md5 --answer yes '$tree/files'" "-CreateMD5 '$tree/files'" "rm -f '$tree/files/files.md5'"
echo "window start to the end of a one-file check: $start_s s (in every window time above)"
