#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray icon of the real program against a fake tray host: a
# StatusNotifierWatcher on a private session bus, on a virtual X server.
# The icon registers, its tooltip arrives, a left click hides and shows the
# window, the menu's captions and enabling are exported without the menu
# ever being opened, and a restarted watcher gets the icon again.
#
#   tray.sh PROGRAM
set -eu

if [ "${1:-}" != "--inner" ]; then
    [ $# -eq 1 ] || { echo "usage: $0 PROGRAM" >&2; exit 2; }
    for tool in Xvfb dbus-run-session xwininfo; do
        command -v "$tool" >/dev/null || { echo "tray: $tool is missing" >&2; exit 77; }
    done
    /usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || { echo "tray: python3-dbus or python3-gi is missing" >&2; exit 77; }
    exec sh "$(dirname "$0")/../../scripts/with-xvfb.sh" dbus-run-session -- bash "$0" --inner "$1"
fi
program=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do
        kill -KILL "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "tray: $*" >&2
    [ -s "$work/zandel.err" ] && { echo "--- program" >&2; cat "$work/zandel.err" >&2; }
    exit 1
}

# shellcheck source=../support/waituntil.sh
. "$(dirname "$0")/../support/waituntil.sh"

mkdir -p "$work/app" "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$work/app/zandel"
printf '[Options]\nAllowMultipleInstances=1\n' >"$work/app/zandel.ini"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

start_watcher() {
    /usr/bin/python3 "$here/fakewatcher.py" "$1" &
    watcher=$!
    pids+=("$watcher")
}
registered() {
    [ -s "$1" ]
}

# The host is there before the program starts, as on a desktop.
start_watcher "$work/items1"
sleep 0.5
"$work/app/zandel" >"$work/zandel.out" 2>"$work/zandel.err" &
pid=$!
pids+=("$pid")
wait_until 30 registered "$work/items1" || fail "the icon never registered with the tray host"
read -r sender service <"$work/items1"
case $service in /*) service=$sender ;; esac

host() {
    /usr/bin/python3 "$here/trayhost.py" "$service" "$@"
}
main_window() {
    xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Zandel v.*/\1/p' | head -n 1
}
have_main_window() {
    [ -n "$(main_window)" ]
}
map_state() {
    xwininfo -id "$window" 2>/dev/null | sed -n 's/^ *Map State: //p'
}
mapped() { [ "$(map_state)" = "IsViewable" ]; }
unmapped() { [ "$(map_state)" = "IsUnMapped" ]; }
menu_has() {
    host menu | grep -qx "$1"
}

wait_until 30 have_main_window || fail "no main window"
window=$(main_window)
wait_until 10 mapped || fail "the window is not shown"

host tooltip | grep -q '^Zandel v' || fail "the tooltip is not the title: $(host tooltip)"

# The exported menu, read without opening it.
wait_until 10 menu_has 'Hide|1' || fail "the menu does not offer Hide: $(host menu | tr '\n' ' ')"
menu=$(host menu)
for expected in 'Set current state to: OK|0' 'Quit|1'; do
    grep -qx "$expected" <<<"$menu" || fail "the menu lacks '$expected': $(tr '\n' ' ' <<<"$menu")"
done
grep -q '^Pause .*|0$' <<<"$menu" || fail "a pause item is enabled while idle: $(tr '\n' ' ' <<<"$menu")"

# A left click hides the window to the tray, and another shows it again.
host activate
wait_until 10 unmapped || fail "a click on the icon did not hide the window ($(map_state))"
wait_until 10 menu_has 'Show|1' || fail "the menu does not offer Show: $(host menu | tr '\n' ' ')"
host activate
wait_until 10 mapped || fail "a second click did not show the window ($(map_state))"

# The panel restarts: the icon comes back by itself.
kill -TERM "$watcher"
wait "$watcher" 2>/dev/null || true
start_watcher "$work/items2"
wait_until 30 registered "$work/items2" || fail "the icon did not register again after the tray host restarted"

kill -TERM "$pid"
deadline=$((SECONDS + 20))
while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end on SIGTERM"
    sleep 0.1
done
echo "tray: all checks passed"
