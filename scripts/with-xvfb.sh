#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs COMMAND on a private virtual X server (1280x1024) and exits with its
# status. The display number is drawn at random from a wide range, skipping
# any that a server holds, so that servers started side by side (by several
# test runs at once) or just after another ended never share one: a server
# still ending on a number could take a new one's socket away. The server
# reports the display only once it accepts clients (-displayfd), never
# resets between clients, and is waited for when the command is done; its
# own messages follow a command that failed.
#
#   with-xvfb.sh COMMAND [ARG...]
set -eu
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }

tmp=$(mktemp -d)
xvfb=""
stop() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
}
trap 'stop; rm -rf "$tmp"' EXIT

# in_use N: whether display N has a socket, in the file system or abstract.
in_use() {
    [ -e "/tmp/.X11-unix/X$1" ] || [ -e "/tmp/.X$1-lock" ] \
        || grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}

attempt=0
while :; do
    attempt=$((attempt + 1))
    number=$(( $(od -An -N2 -tu2 /dev/urandom) % 30000 + 1000 ))
    if in_use "$number"; then
        [ "$attempt" -lt 100 ] || { echo "with-xvfb: no free display" >&2; exit 1; }
        continue
    fi
    : >"$tmp/display"
    Xvfb ":$number" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/log" &
    xvfb=$!
    tries=0
    while [ ! -s "$tmp/display" ] && kill -0 "$xvfb" 2>/dev/null && [ "$tries" -lt 600 ]; do
        tries=$((tries + 1))
        sleep 0.05
    done
    [ -s "$tmp/display" ] && break
    stop
    xvfb=""
    if [ "$attempt" -ge 5 ]; then
        echo "with-xvfb: Xvfb did not start" >&2
        cat "$tmp/log" >&2
        exit 1
    fi
done

status=0
DISPLAY=":$number" "$@" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -s "$tmp/log" ]; then
    echo "--- Xvfb :$number" >&2
    cat "$tmp/log" >&2
fi
exit "$status"
