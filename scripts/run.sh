#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Zandel and starts it on FOLDER (or with
# no folder at all). Without a display (neither DISPLAY nor WAYLAND_DISPLAY
# is set) the program runs on a virtual X server (Xvfb) and says so: the
# window is then not visible, and Ctrl+C ends the program as closing its
# window would.
set -eu
cd "$(dirname "$0")/.."

headless=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=1
fi

if [ -n "$headless" ]; then
    sh scripts/setup.sh xvfb
else
    sh scripts/setup.sh
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build zandel zandel-check

if [ -z "$headless" ]; then
    exec ./build/src/shell/zandel "$@"
fi

echo "run: no display found; Zandel runs on a virtual X server (Xvfb), where its window cannot be seen." >&2
echo "run: press Ctrl+C to end it." >&2
# The server runs in a session of its own, so Ctrl+C reaches Zandel alone,
# which closes its window and writes its settings; the server ends after it.
tmp=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$tmp"' EXIT
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
while [ ! -s "$tmp/display" ]; do
    kill -0 "$xvfb" 2>/dev/null || { echo "run: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
trap '' INT
status=0
DISPLAY=":$(cat "$tmp/display")" ./build/src/shell/zandel "$@" || status=$?
exit "$status"
