#!/bin/sh
# Runs COMMAND on a private virtual X server (1280x1024) and exits with its
# status. The server picks a free display itself and reports it only once it
# accepts clients (-displayfd), so several can start at once, or just after
# another ended, without racing for a display number or its lock file.
#
#   with-xvfb.sh COMMAND [ARG...]
set -eu
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }

tmp=$(mktemp -d)
xvfb=""
trap 'if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi; rm -rf "$tmp"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/log" &
xvfb=$!

tries=0
while [ ! -s "$tmp/display" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -ge 600 ]; then
        echo "with-xvfb: Xvfb did not start" >&2
        cat "$tmp/log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done

status=0
DISPLAY=":$(cat "$tmp/display")" "$@" || status=$?
exit "$status"
