#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end tests of the real program: it runs on a virtual X server with a
# private session bus, in a temporary home, with its settings file beside a
# copy of the program (a settings file standing there makes a portable
# install). Every wait polls for a file, a window or a process, with a
# deadline.
#
#   e2e.sh CASE PROGRAM
#
# CASE is one of: good-tree, bad-tree, hand-over, busy-hand-over,
# several-folders, missing-path, window-identity, add-files, recheck-all,
# pasted-list, saved-list, trash-bad-files, folder-move, loaded-bad-list,
# pickers, bad-list-keys.
set -eu

if [ "${1:-}" != "--inner" ]; then
    [ $# -eq 2 ] || { echo "usage: $0 CASE PROGRAM" >&2; exit 2; }
    for tool in Xvfb dbus-run-session xprop xwininfo md5sum gzip; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is missing" >&2; exit 77; }
    done
    exec sh "$(dirname "$0")/../../scripts/with-xvfb.sh" dbus-run-session -- bash "$0" --inner "$1" "$2"
fi
shift
case_name=$1
program=$2

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e $case_name: $*" >&2
    for log in "$work"/*.err; do
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
    done
    exit 1
}

# ---- Waiting ----

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# wait_briefly COMMAND...: polls COMMAND for half a second.
wait_briefly() {
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

gone() {
    ! kill -0 "$1" 2>/dev/null || grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null
}

# wait_exit PID SECONDS: waits for the process to end; its exit code in $status.
wait_exit() {
    wait_until "$2" gone "$1" || fail "process $1 did not end within $2 s"
    status=0
    wait "$1" || status=$?
}

# ---- The program's surroundings ----

mkdir -p "$work/app" "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime" "$work/tree"
chmod 700 "$work/runtime"
cp "$program" "$work/app/zandel"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

settings() {
    printf '[Options]\n' >"$work/app/zandel.ini"
    printf '%s\n' "$@" >>"$work/app/zandel.ini"
}

# start NAME ARGS...: starts the program in the background; its pid in $pid.
start() {
    local name=$1
    shift
    "$work/app/zandel" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    pid=$!
    pids+=("$pid")
}

# The program says nothing on the console in normal use.
expect_quiet() {
    for name in "$@"; do
        if [ -s "$work/$name.out" ] || [ -s "$work/$name.err" ]; then
            cat "$work/$name.out" >&2
            fail "$name printed on the console"
        fi
    done
}

# The id of the main window, by its title; empty while there is none.
main_window() {
    xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Zandel v.*/\1/p' | head -n 1
}
have_main_window() {
    [ -n "$(main_window)" ]
}
window_title() {
    xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME([^)]*) = "\(.*\)"$/\1/p'
}

window_of_title() {
    xwininfo -root -tree 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\".*/\1/p" | head -n 1
}

# While a run is active the status timer puts its progress into the
# caption twice a second.
run_active() {
    case "$(window_title "$1")" in
    Zandel\ v*\(*) return 0 ;;
    esac
    return 1
}

# A caption that stays the bare title longer than that means the run is over.
idle_since=""
run_over() {
    local title
    title=$(window_title "$1")
    case "$title" in
    Zandel\ v*\(*) idle_since=""; return 1 ;;
    Zandel\ v*) ;;
    *) idle_since=""; return 1 ;;
    esac
    [ -n "$idle_since" ] || idle_since=$(date +%s%N)
    [ $(( ($(date +%s%N) - idle_since) / 1000000 )) -ge 1200 ]
}

# ---- Dialogs, menus and lists ----

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is missing" >&2; exit 77; }
    done
}

has_window() {
    [ -n "$(window_of_title "$1")" ]
}
no_window() {
    ! has_window "$1"
}
exists() {
    compgen -G "$1" >/dev/null
}

# answer TITLE KEY...: waits for the dialog of that title, gives it the keys
# and waits for that dialog to close (another of the same title may follow).
answer() {
    local title=$1 dialog
    shift
    wait_until 15 has_window "$title" || fail "no dialog \"$title\" came; shown: $(shown_titles)"
    dialog=$(window_of_title "$title")
    xdotool windowfocus --sync "$dialog"
    xdotool key --clearmodifiers "$@"
    wait_until 15 closed "$dialog" || fail "the dialog \"$title\" stayed open"
}
closed() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

shown_titles() {
    xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\([^"]*\)".*/\1/p' | sort -u | tr '\n' ';'
}

# press_for TITLE KEY...: gives the main window the keys until a window of
# that title shows; a window that has only just been mapped may not take
# keys yet.
press_for() {
    local title=$1
    shift
    for _ in 1 2 3 4 5 6; do
        xdotool windowfocus --sync "$window"
        xdotool key --clearmodifiers "$@"
        wait_until 3 has_window "$title" && return 0
    done
    fail "$* opened no \"$title\""
}

# choose_file TITLE PATH: types the path into the file dialog of that title
# and takes it.
choose_file() {
    local title=$1
    wait_until 15 has_window "$title" || fail "no dialog \"$title\" came"
    xdotool windowfocus --sync "$(window_of_title "$title")"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$2"
    # The first Return may only close the name completion's list.
    for _ in 1 2 3; do
        xdotool key --clearmodifiers Return
        wait_until 3 no_window "$title" && return 0
        has_window "$title" && xdotool windowfocus --sync "$(window_of_title "$title")"
    done
    fail "the dialog \"$title\" did not take $2"
}

# save_log FOLDER: saves the log with Ctrl+S under the name proposed in
# FOLDER; its text in $log.
save_log() {
    rm -f "$1"/Zandel.*.log
    press_for 'Save Log Output To A File' ctrl+s
    answer 'Save Log Output To A File' Return
    wait_until 15 exists "$1/Zandel.*.log" || fail "the log was not saved"
    log=$(cat "$1"/Zandel.*.log)
}

# run_command KEY...: gives the main window the keys and waits for the end
# of the run they start.
run_command() {
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers "$@"
    wait_until 30 run_active "$window" || true
    wait_until 60 run_over "$window" || fail "the run of $* did not end"
}

# The viewable top-level windows, in decimal: the root, the main window and
# the pop-up menus. One process, as the menu walk below asks often.
shown_windows() {
    xdotool search --maxdepth 1 --onlyvisible --name ''
}
shown_count() {
    shown_windows | wc -l
}
more_shown_than() {
    [ "$(shown_count)" -gt "$1" ]
}
shown_exactly() {
    [ "$(shown_count)" -eq "$1" ]
}

# open_row_menu: selects the first row of the list that fills the page and
# opens its menu; the number of shown windows with the menu open in
# $menu_level, the menu's window in $menu.
open_row_menu() {
    local before
    before=$(shown_windows)
    xdotool windowfocus --sync "$window"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    xdotool key --clearmodifiers Home Menu
    wait_until 10 more_shown_than "$(wc -l <<<"$before")" || fail "the row's menu did not open"
    menu=$(shown_windows | grep -vxF "$before" | head -n 1)
    menu_level=$(shown_count)
}

# The shown submenu of the open row menu.
submenu() {
    local root
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    shown_windows | grep -vxF -e "$((root))" -e "$((window))" -e "$menu" | head -n 1
}

# The path as the Trash's record holds it: bytes other than letters, digits
# and "/._~-" as %XX.
percent_encoded() {
    local LC_ALL=C text=$1 out='' c i
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        case "$c" in
        [A-Za-z0-9/._~-]) out+=$c ;;
        *) out+=$(printf '%%%02X' "'$c") ;;
        esac
    done
    printf '%s' "$out"
}

# sha256 sums of every file below FOLDER, by relative path.
tree_sums() {
    (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

# ---- Test trees ----

crc32_of() {
    # The gzip trailer holds the CRC-32, least significant byte first.
    gzip -c <"$1" | tail -c 8 | head -c 4 | od -An -tx1 |
        awk '{ printf "%s%s%s%s\n", toupper($4), toupper($3), toupper($2), toupper($1) }'
}

# One folder with an SFV file and one with an MD5 file, four files in all.
make_tree() {
    mkdir -p "$work/tree/one" "$work/tree/two"
    for name in a b; do
        head -c 70000 /dev/urandom >"$work/tree/one/$name.bin"
        head -c 30000 /dev/urandom >"$work/tree/two/$name.dat"
    done
    (cd "$work/tree/one" && for f in a.bin b.bin; do printf '%s %s\r\n' "$f" "$(crc32_of "$f")"; done >one.sfv)
    (cd "$work/tree/two" && md5sum -b a.dat b.dat >two.md5)
}

# ---- Cases ----

case "$case_name" in
good-tree)
    # A good tree with auto-close: the program checks it and ends by itself.
    make_tree
    settings CloseAfterOKCheck=1 AllowMultipleInstances=1
    start first "$work/tree"
    wait_exit "$pid" 30
    [ "$status" -eq 0 ] || fail "exit code $status"
    [ -z "$(find "$work/tree" -name '*.bad')" ] || fail "a good file was renamed"
    grep -q '^CloseAfterOKCheck=1' "$work/app/zandel.ini" || fail "the settings were not written at close"
    expect_quiet first
    ;;

bad-tree)
    # Two of four files changed, bad files renamed: exactly those two get ".bad".
    make_tree
    printf 'changed' >>"$work/tree/one/b.bin"
    printf 'changed' >>"$work/tree/two/a.dat"
    settings rgHandlingBadFiles=1 CloseAfterOKCheck=1 AllowMultipleInstances=1
    start first "$work/tree"
    renamed() {
        [ -e "$work/tree/one/b.bin.bad" ] && [ -e "$work/tree/two/a.dat.bad" ]
    }
    wait_until 30 renamed || fail "the bad files were not renamed"
    # While a run is active the status timer puts its progress into the
    # caption twice a second; a caption that stays the bare title longer
    # than that means the run is over.
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    wait_until 30 run_over "$window" || fail "the run did not end"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    found=$(cd "$work/tree" && find . -type f | sort | tr '\n' ' ')
    expected="./one/a.bin ./one/b.bin.bad ./one/one.sfv ./two/a.dat.bad ./two/b.dat ./two/two.md5 "
    [ "$found" = "$expected" ] || fail "files after the check: $found; expected: $expected"
    expect_quiet first
    ;;

hand-over)
    # A second start hands its folder to the first, which checks it (and,
    # with auto-close, ends); the second ends at once.
    make_tree
    settings CloseAfterOKCheck=1 AllowMultipleInstances=0
    start first
    first=$pid
    wait_until 30 have_main_window || fail "the first instance shows no window"
    start second "$work/tree"
    second=$pid
    wait_exit "$second" 15
    [ "$status" -eq 0 ] || fail "the second instance ended with $status"
    gone "$first" && fail "the first instance ended before it got the folder"
    wait_exit "$first" 30
    [ "$status" -eq 0 ] || fail "the first instance ended with $status"
    expect_quiet first second
    ;;

busy-hand-over)
    # A second start while the first checks: the first keeps its run, the
    # second is told it was not heard and says so.
    mkdir -p "$work/tree/big"
    # A sparse file costs no disk but takes a while to hash.
    truncate -s 3G "$work/tree/big/big.bin"
    printf '00000000000000000000000000000000 *big.bin\n' >"$work/tree/big/big.md5"
    make_tree
    settings AllowMultipleInstances=0
    start first "$work/tree/big"
    first=$pid
    wait_until 30 have_main_window || fail "the first instance shows no window"
    window=$(main_window)
    wait_until 30 run_active "$window" || fail "the first instance does not check"
    start second "$work/tree/one"
    second=$pid
    wait_exit "$second" 15
    [ "$status" -eq 1 ] || fail "the second instance ended with $status, not 1"
    [ "$(wc -l <"$work/second.err")" -eq 1 ] || fail "the second instance did not print exactly one line"
    grep -q 'busy' "$work/second.err" || fail "the second instance did not say the window is busy"
    [ -s "$work/second.out" ] && fail "the second instance printed on stdout"
    gone "$first" && fail "the first instance ended"
    run_active "$window" || fail "the first instance's run did not go on"
    kill -TERM "$first"
    wait_exit "$first" 30
    [ "$status" -eq 0 ] || fail "the first instance ended with $status after SIGTERM"
    ;;

several-folders)
    # A file manager passes every selected folder: each one is checked.
    make_tree
    printf 'changed' >>"$work/tree/one/b.bin"
    printf 'changed' >>"$work/tree/two/a.dat"
    settings rgHandlingBadFiles=1 AllowMultipleInstances=1
    start first "$work/tree/one" "$work/tree/two"
    renamed() {
        [ -e "$work/tree/one/b.bin.bad" ] && [ -e "$work/tree/two/a.dat.bad" ]
    }
    wait_until 30 renamed || fail "not every folder was checked"
    wait_until 30 have_main_window || fail "no main window"
    wait_until 30 run_over "$(main_window)" || fail "the run did not end"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    expect_quiet first
    ;;

missing-path)
    # A path that names nothing is named in the log, which the user saves
    # with the log's Ctrl+S and the save dialog's proposed name.
    command -v xdotool >/dev/null || { echo "e2e: xdotool is missing" >&2; exit 77; }
    settings AllowMultipleInstances=1
    start first "$work/tree/no such folder"
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    saved() {
        compgen -G "$HOME/Zandel.*.log" >/dev/null
    }
    save_dialog_open() {
        [ -n "$(window_of_title 'Save Log Output To A File')" ]
    }
    # The start timer runs 200 ms after the window shows; the row comes then.
    sleep 1
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+s
    wait_until 15 save_dialog_open || fail "Ctrl+S opened no save dialog"
    xdotool windowfocus --sync "$(window_of_title 'Save Log Output To A File')"
    xdotool key --clearmodifiers Return
    wait_until 15 saved || fail "the log was not saved"
    grep -qF "The Given Path Does Not Exist! $work/tree/no such folder" "$HOME"/Zandel.*.log ||
        fail "the log does not name the missing path: $(cat "$HOME"/Zandel.*.log)"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    ;;

add-files)
    # Ctrl+Shift+S opens the add-files dialog; a folder chosen in its picker
    # and OK write an SFV file for it.
    command -v xdotool >/dev/null || { echo "e2e: xdotool is missing" >&2; exit 77; }
    mkdir -p "$work/tree/pick"
    printf 'hello\n' >"$work/tree/pick/a.txt"
    settings AllowMultipleInstances=1 AlwaysPromptForFilename=0
    start first
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    sleep 1
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+shift+s
    dialog_open() {
        [ -n "$(window_of_title 'Create: SFV File')" ]
    }
    wait_until 15 dialog_open || fail "Ctrl+Shift+S opened no add-files dialog"
    dialog=$(window_of_title 'Create: SFV File')
    xdotool windowfocus --sync "$dialog"
    # The list has the focus; the next control is the picker's button.
    xdotool key --clearmodifiers Tab space
    picker_open() {
        [ -n "$(window_of_title 'Browse For Files Or Folders')" ]
    }
    wait_until 15 picker_open || fail "the button opened no picker"
    xdotool windowfocus --sync "$(window_of_title 'Browse For Files Or Folders')"
    xdotool type --delay 5 "$work/tree/pick"
    xdotool key --clearmodifiers Return
    picker_closed() {
        ! picker_open
    }
    wait_until 15 picker_closed || fail "the picker did not take the folder"
    xdotool windowfocus --sync "$dialog"
    xdotool key --clearmodifiers Return
    written() {
        compgen -G "$work/tree/pick/*.sfv" >/dev/null
    }
    wait_until 30 written || fail "no SFV file was written"
    grep -q 'a.txt 363A3020' "$work"/tree/pick/*.sfv || fail "the SFV file lacks a.txt: $(cat "$work"/tree/pick/*.sfv)"
    grep -q "$(printf '\r')" "$work"/tree/pick/*.sfv && fail "the SFV file holds a CR: $(cat -A "$work"/tree/pick/*.sfv)"
    wait_until 30 run_over "$window" || fail "the run did not end"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    ;;

recheck-all)
    # A bad file renamed by the check, then repaired: "(Re)Check All
    # Entries" (Shift+Alt+A) finds it good and renames nothing more; the
    # saved log says so.
    command -v xdotool >/dev/null || { echo "e2e: xdotool is missing" >&2; exit 77; }
    make_tree
    cp "$work/tree/one/b.bin" "$work/b.bin.good"
    printf 'changed' >>"$work/tree/one/b.bin"
    settings rgHandlingBadFiles=1 AllowMultipleInstances=1
    start first "$work/tree"
    renamed() {
        [ -e "$work/tree/one/b.bin.bad" ]
    }
    wait_until 30 renamed || fail "the bad file was not renamed"
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    wait_until 30 run_over "$window" || fail "the first run did not end"
    rm "$work/tree/one/b.bin.bad"
    cp "$work/b.bin.good" "$work/tree/one/b.bin"
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers shift+alt+a
    wait_until 30 run_active "$window" || true
    wait_until 30 run_over "$window" || fail "the recheck did not end"
    xdotool key --clearmodifiers ctrl+s
    save_dialog_open() {
        [ -n "$(window_of_title 'Save Log Output To A File')" ]
    }
    saved() {
        compgen -G "$HOME/Zandel.*.log" >/dev/null
    }
    wait_until 15 save_dialog_open || fail "Ctrl+S opened no save dialog"
    xdotool windowfocus --sync "$(window_of_title 'Save Log Output To A File')"
    xdotool key --clearmodifiers Return
    wait_until 15 saved || fail "the log was not saved"
    log=$(cat "$HOME"/Zandel.*.log)
    grep -qF 'Rechecking All Folders ...' <<<"$log" || fail "no recheck in the log: $log"
    grep -qF -- '- OK - (2/2) b.bin (CRC ' <<<"$log" || fail "the repaired file is not OK: $log"
    [ -z "$(find "$work/tree" -name '*.bad')" ] || fail "a good file was renamed"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    ;;

pasted-list)
    # A name/CRC list on the clipboard, checked against the folder of the
    # selected summary row through "Special validation against clipboard".
    for tool in xdotool xclip; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is missing" >&2; exit 77; }
    done
    mkdir -p "$work/tree/rel"
    head -c 5000 /dev/urandom >"$work/tree/rel/good.bin"
    crc=$(crc32_of "$work/tree/rel/good.bin")
    printf 'good.bin %s\r\n' "$crc" >"$work/tree/rel/own.sfv"
    settings AllowMultipleInstances=1 ActivePageIndex=1
    start first "$work/tree/rel"
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    wait_until 30 run_over "$window" || fail "the check did not end"
    printf 'good.bin 5000 %s\nmissing.bin 100 12345678\n' "$crc" | xclip -selection clipboard
    # Shown windows: the main window, and the pop-up menus.
    popups() {
        local n=0 id
        for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
            xwininfo -id "$id" | grep -q 'Map State: IsViewable' && n=$((n + 1))
        done
        echo "$n"
    }
    base=$(popups)
    menu_open() {
        [ "$(popups)" -gt "$base" ]
    }
    submenu_open() {
        [ "$(popups)" -gt $((base + 1)) ]
    }
    # The list fills the summary page: a click gives it the focus, Home
    # selects its first row and the menu key opens the row's menu.
    xdotool windowfocus --sync "$window"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    xdotool key --clearmodifiers Home Menu
    wait_until 10 menu_open || fail "the summary menu did not open: $(xwininfo -root -children)"
    # The clipboard validation is the menu's first submenu.
    for _ in $(seq 1 25); do
        xdotool key --clearmodifiers Down Right
        wait_until 1 submenu_open && break
    done
    submenu_open || fail "the clipboard submenu did not open"
    xdotool key --clearmodifiers Return
    menu_closed() {
        ! menu_open
    }
    wait_until 10 menu_closed || fail "the menu did not close"
    wait_until 30 run_over "$window" || fail "the validation did not end"
    xdotool key --clearmodifiers ctrl+s
    save_dialog_open() {
        [ -n "$(window_of_title 'Save Log Output To A File')" ]
    }
    # The log is proposed in the start folder, which the validation moved
    # to the folder it checked.
    saved() {
        compgen -G "$work/tree/rel/Zandel.*.log" >/dev/null
    }
    wait_until 15 save_dialog_open || fail "Ctrl+S opened no save dialog"
    xdotool windowfocus --sync "$(window_of_title 'Save Log Output To A File')"
    xdotool key --clearmodifiers Return
    wait_until 15 saved || fail "the log was not saved"
    log=$(cat "$work"/tree/rel/Zandel.*.log)
    grep -qF "Parsing clipboard's content against $work/tree/rel/" <<<"$log" || fail "nothing was validated: $log"
    grep -qF -- '- OK - (1/2) good.bin (CRC ' <<<"$log" || fail "the good file is not OK: $log"
    grep -qF 'File missing.bin Could Not Be Found!' <<<"$log" || fail "the missing file is not named: $log"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    ;;

saved-list)
    # A check with one bad and one missing file: Shift+Alt+S saves the
    # summary list, its failures going to the side file. A new start loads
    # it with Shift+Alt+L, and Shift+Alt+F then takes up only those two.
    need xdotool
    one="$work/tree/my one"
    mkdir -p "$one" "$work/tree/two"
    for name in a b c; do
        head -c 20000 /dev/urandom >"$one/$name.bin"
    done
    (cd "$one" && for f in a.bin b.bin c.bin; do printf '%s %s\r\n' "$f" "$(crc32_of "$f")"; done >one.sfv)
    head -c 20000 /dev/urandom >"$work/tree/two/d.dat"
    (cd "$work/tree/two" && md5sum -b d.dat >two.md5)
    b_expected=$(crc32_of "$one/b.bin")
    c_expected=$(crc32_of "$one/c.bin")
    printf 'changed' >>"$one/b.bin"
    b_found=$(crc32_of "$one/b.bin")
    rm "$one/c.bin"
    settings AllowMultipleInstances=1
    start first "$work/tree"
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    wait_until 30 run_over "$window" || fail "the check did not end"
    press_for 'Save Summarylist' shift+alt+s
    answer 'Save Summarylist' Return
    wait_until 15 exists "$HOME/Zandel.*.zdl" || fail "the summary list was not saved"
    list=$(compgen -G "$HOME/Zandel.*.zdl")
    # One line per row, LF after each; a field with a blank is quoted.
    # Speed and time differ from run to run.
    sed -E 's/\|[0-9]+\.[0-9]{2}\|([0-9]+\|[0-9]+\|No)\|[0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}\|/|SPEED|\1|TIME|/' \
        "$list" >"$work/list.got"
    printf '"%s/"|4|one.sfv|3|3|1|1|1|0.02|0.02|SPEED|1|0|No|TIME|0|0.00\n%s/|5|two.md5|1|1|1|0|0|0.02|0.00|SPEED|0|0|No|TIME|0|0.00\n' \
        "$one" "$work/tree/two" >"$work/list.expected"
    cmp -s "$work/list.got" "$work/list.expected" || fail "the summary list: $(cat -A "$list")"
    printf '%s\n' "$one/b.bin" "$one/c.bin" >"$work/side.expected"
    cmp -s "$list.recheck" "$work/side.expected" || fail "the side file: $(cat -A "$list.recheck")"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"

    start second
    wait_until 30 have_main_window || fail "no main window in the new start"
    window=$(main_window)
    press_for 'Load Summarylist' shift+alt+l
    choose_file 'Load Summarylist' "$list"
    has_window Error && fail "the saved list was rejected"
    answer Information Return
    run_command shift+alt+f
    save_log "$HOME"
    grep -qF 'Rechecking All Failed Folders ...' <<<"$log" || fail "no failed-only recheck: $log"
    grep -qF "Parsing The Following SFV: $one/one.sfv" <<<"$log" || fail "the failed folder was not rechecked: $log"
    grep -qF '(1/3) Checking File a.bin Skipped, Since The Previous Check Already Reported A Good Status!' <<<"$log" ||
        fail "the good file was not skipped: $log"
    grep -qF -- "- ERROR - (2/3) b.bin (CRC $b_found [TargetFile] <> $b_expected [Expected])" <<<"$log" ||
        fail "the bad file is not bad: $log"
    grep -qF '(3/3) File c.bin Could Not Be Found!' <<<"$log" || fail "the missing file is not missing: $log"
    [ "$(grep -cE ' [a-z]\.(bin|dat) \((CRC|MD5) ' <<<"$log")" -eq 1 ] || fail "not only the bad file was hashed: $log"
    grep -qF 'two.md5' <<<"$log" && fail "the good folder was rechecked: $log"
    # The bad-and-missing list, saved with Ctrl+Alt+S, holds the two.
    press_for 'Save Summarylist' ctrl+alt+s
    answer 'Save Summarylist' Return
    wait_until 15 exists "$HOME/Zandel.*.vqx" || fail "the bad-and-missing list was not saved"
    printf '"%s"|13|.bin|%s|%s|"%s"|Failed\n"%s"|6|.bin||%s|"%s"|Missing\n' \
        "$one/b.bin" "$b_found" "$b_expected" "$one/one.sfv" "$one/c.bin" "$c_expected" "$one/one.sfv" \
        >"$work/bad.expected"
    cmp -s "$HOME"/Zandel.*.vqx "$work/bad.expected" || fail "the bad-and-missing list: $(cat -A "$HOME"/Zandel.*.vqx)"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    expect_quiet first second
    ;;

trash-bad-files)
    # Ctrl+Alt+A puts the bad file into the private Trash. Two lines of the
    # checksum file reach outside the tree, a "../" path and a link; the
    # files they name are found bad too, but stay where they are.
    need xdotool
    one="$work/tree/my one"
    mkdir -p "$one" "$work/outside"
    head -c 20000 /dev/urandom >"$one/a.bin"
    head -c 20000 /dev/urandom >"$one/b.bin"
    head -c 1000 /dev/urandom >"$work/outside/x.bin"
    head -c 1000 /dev/urandom >"$work/outside/y.bin"
    ln -s "$work/outside/y.bin" "$one/c.bin"
    (cd "$one" && for f in a.bin b.bin; do printf '%s %s\r\n' "$f" "$(crc32_of "$f")"; done >one.sfv)
    printf '../../outside/x.bin 00000000\r\nc.bin 00000000\r\n' >>"$one/one.sfv"
    printf 'changed' >>"$one/b.bin"
    good_before=$(sha256sum "$one/a.bin" "$one/one.sfv")
    bad_before=$(sha256sum <"$one/b.bin")
    outside_before=$(tree_sums "$work/outside")
    settings AllowMultipleInstances=1
    start first "$work/tree"
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    wait_until 30 run_over "$window" || fail "the check did not end"
    press_for Confirm ctrl+alt+a
    answer Confirm Return
    trashed() {
        [ -e "$XDG_DATA_HOME/Trash/files/b.bin" ] && [ -e "$XDG_DATA_HOME/Trash/info/b.bin.trashinfo" ]
    }
    wait_until 15 trashed || fail "the bad file is not in the Trash: $(find "$XDG_DATA_HOME")"
    save_log "$HOME"
    grep -qF "(2/3) Successfully Deleted Corrupt File: $one/b.bin" <<<"$log" || fail "the delete is not logged: $log"
    grep -qF "(1/3) Left Corrupt File As It Is, Since It Lies Outside The Folder Of Its Checksum File: $one/../../outside/x.bin" <<<"$log" ||
        fail "the outside file's refusal is not logged: $log"
    grep -qF "(3/3) Left Corrupt File As It Is, Since It Is No Regular File: $one/c.bin" <<<"$log" ||
        fail "the link's refusal is not logged: $log"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    [ ! -e "$one/b.bin" ] || fail "the bad file is still in the tree"
    [ "$(sha256sum <"$XDG_DATA_HOME/Trash/files/b.bin")" = "$bad_before" ] || fail "the trashed file changed"
    [ "$(ls -A "$XDG_DATA_HOME/Trash/files")" = b.bin ] || fail "the Trash holds more: $(ls -A "$XDG_DATA_HOME/Trash/files")"
    [ "$(ls -A "$XDG_DATA_HOME/Trash/info")" = b.bin.trashinfo ] || fail "the Trash records more: $(ls -A "$XDG_DATA_HOME/Trash/info")"
    info=$(cat "$XDG_DATA_HOME/Trash/info/b.bin.trashinfo")
    [ "$(sed -n 1,2p <<<"$info")" = "$(printf '[Trash Info]\nPath=%s' "$(percent_encoded "$one/b.bin")")" ] ||
        fail "the Trash's record: $info"
    sed -n 3p <<<"$info" | grep -qE '^DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$' ||
        fail "the Trash's record has no deletion date: $info"
    [ "$(wc -l <<<"$info")" -eq 3 ] || fail "the Trash's record has more lines: $info"
    [ "$(sha256sum "$one/a.bin" "$one/one.sfv")" = "$good_before" ] || fail "a good file changed"
    [ "$(tree_sums "$work/outside")" = "$outside_before" ] || fail "a file outside the tree changed"
    [ "$(readlink "$one/c.bin")" = "$work/outside/y.bin" ] || fail "the link was touched"
    ;;

folder-move)
    # A checked folder moved through "Move All Selected Folder(s)" to the
    # second target of the history: it arrives whole, its source is gone,
    # and the chosen target heads the history in the settings file.
    need xdotool
    make_tree
    targets="$work/targets"
    mkdir -p "$targets/A" "$targets/B" "$targets/C"
    settings AllowMultipleInstances=1 ActivePageIndex=1
    printf '[MoveFoldersDestinations]\nEntries=3\nEntry1=%s/\nEntry2=%s/\nEntry3=%s/\n' \
        "$targets/A" "$targets/B" "$targets/C" >>"$work/app/zandel.ini"
    one_before=$(tree_sums "$work/tree/one")
    two_before=$(tree_sums "$work/tree/two")
    start first "$work/tree"
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    wait_until 30 run_over "$window" || fail "the check did not end"
    open_row_menu
    # The menu's items are walked from the bottom, each submenu opened in
    # turn. Above "Select" (seven items) come the five target menus: "Select
    # Good Folder(s), Copy ...", "... Move ...", "Copy All Selected
    # Folder(s)", "Move All Selected Folder(s)" and "Move Folder(s) With
    # Bad/Missing File(s)", all of one height, that of three targets under
    # "Select Targetfolder ..." and a separator. The first two submenus
    # alike are the first two of these; two items further up is the one.
    previous=""
    found=""
    for _ in $(seq 1 45); do
        xdotool key --clearmodifiers Up Right
        if wait_briefly more_shown_than "$menu_level"; then
            height=$(xwininfo -id "$(submenu)" | sed -n 's/^ *Height: //p')
            xdotool key --clearmodifiers Left
            wait_until 5 shown_exactly "$menu_level" || fail "a submenu did not close"
            if [ "$height" = "$previous" ]; then
                found=1
                break
            fi
            previous=$height
        else
            previous=""
        fi
    done
    [ -n "$found" ] || fail "no target submenu was found"
    xdotool key --clearmodifiers Up Up Right
    wait_briefly more_shown_than "$menu_level" || fail "\"Move All Selected Folder(s)\" opened no submenu"
    [ "$(xwininfo -id "$(submenu)" | sed -n 's/^ *Height: //p')" = "$previous" ] ||
        fail "\"Move All Selected Folder(s)\" opened another submenu"
    # "Select Targetfolder ...", a separator, then the history: B is second.
    xdotool key --clearmodifiers Down Down Return
    answer Confirm Return
    moved() {
        [ -d "$targets/B/one" ] && [ ! -e "$work/tree/one" ]
    }
    wait_until 30 moved || fail "the folder was not moved: $(find "$targets" "$work/tree")"
    # The history is saved as soon as a target is chosen, newest first.
    saved_history() {
        sed -n '/^\[MoveFoldersDestinations\]/,/^\[/p' "$work/app/zandel.ini" | grep -v '^\[\|^$' | tr '\n' ' '
    }
    expected="Entries=3 Entry1=$targets/B/ Entry2=$targets/A/ Entry3=$targets/C/ "
    history_saved() {
        [ "$(saved_history)" = "$expected" ]
    }
    wait_until 15 history_saved || fail "the history in the settings: $(saved_history)"
    grep -qxF "MoveBadFilesDirpumSFVMoveSelectedFolders=$targets/B/" "$work/app/zandel.ini" ||
        fail "the target of the item was not stored"
    save_log "$HOME"
    grep -qF "(1/1) Successfully Moved Requested Folder From $work/tree/one/ To $targets/B/." <<<"$log" ||
        fail "the move is not logged: $log"
    [ "$(tree_sums "$targets/B/one")" = "$one_before" ] || fail "the moved folder differs"
    [ "$(tree_sums "$work/tree/two")" = "$two_before" ] || fail "the other folder changed"
    [ -z "$(ls -A "$targets/A")$(ls -A "$targets/C")" ] || fail "another target got something"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    history_saved || fail "the history after the end: $(saved_history)"
    ;;

loaded-bad-list)
    # A bad-and-missing list loaded from a file is outside input: its rows,
    # even one naming a file that really is bad, never make "Delete
    # Selected Bad File(s)" (Ctrl+Alt+D) put anything into the Trash.
    need xdotool
    one="$work/tree/one"
    mkdir -p "$one" "$work/outside"
    head -c 1000 /dev/urandom >"$one/b.bin"
    printf 'b.bin 00000000\r\n' >"$one/one.sfv"
    head -c 1000 /dev/urandom >"$work/outside/x.bin"
    printf '%s|13|.bin|%s|00000000|%s|Failed\r\n' "$one/b.bin" "$(crc32_of "$one/b.bin")" "$one/one.sfv" \
        "$work/outside/x.bin" "$(crc32_of "$work/outside/x.bin")" "$one/one.sfv" >"$work/hand.vqx"
    before=$(tree_sums "$work/tree"; tree_sums "$work/outside")
    settings AllowMultipleInstances=1 ActivePageIndex=2
    start first
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    press_for 'Load Summarylist' ctrl+alt+l
    choose_file 'Load Summarylist' "$work/hand.vqx"
    has_window Error && fail "the list was rejected"
    answer Information Return
    # The list fills the page: a click gives it the focus; all rows selected.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    xdotool key --clearmodifiers Home shift+End
    # No check compared these files, so the command is not even offered:
    # the key opens neither a question nor a refusal.
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+alt+d
    wait_until 3 has_window Confirm && fail "a loaded row was offered for deletion"
    has_window Error && fail "the command ran on rows no check compared"
    [ ! -e "$XDG_DATA_HOME/Trash/files" ] || [ -z "$(ls -A "$XDG_DATA_HOME/Trash/files")" ] ||
        fail "the Trash got: $(ls -A "$XDG_DATA_HOME/Trash/files")"
    [ "$(tree_sums "$work/tree"; tree_sums "$work/outside")" = "$before" ] || fail "a file changed"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    ;;

pickers)
    # Both pickers take a file: Ctrl+O's by its typed name, which checks
    # that checksum file alone; the add-files dialog's by a click on it and
    # on "Choose", which writes a checksum file for that file alone.
    need xdotool
    mkdir -p "$work/tree/pick" "$work/tree/add"
    head -c 3000 /dev/urandom >"$work/tree/pick/a.bin"
    printf 'a.bin %s\r\n' "$(crc32_of "$work/tree/pick/a.bin")" >"$work/tree/pick/one.sfv"
    printf 'a.bin 00000000\r\n' >"$work/tree/pick/two.sfv"
    printf 'hello\n' >"$work/tree/add/c.txt"
    settings AllowMultipleInstances=1 AlwaysPromptForFilename=0 "StartDir=$work/tree/pick"
    printf '[.sfv]\nAddFilesStartDir=%s/\n' "$work/tree/add" >>"$work/app/zandel.ini"
    start first
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    press_for 'Find Directory' ctrl+o
    picker=$(window_of_title 'Find Directory')
    xdotool windowfocus --sync "$picker"
    xdotool type --delay 5 one.sfv
    picker_gone() {
        ! has_window 'Find Directory'
    }
    for _ in 1 2 3; do
        xdotool key --clearmodifiers Return
        wait_until 3 picker_gone && break
    done
    picker_gone || fail "the picker did not take the typed file"
    wait_until 30 run_over "$window" || fail "the check did not end"
    save_log "$work/tree/pick"
    grep -qF "Parsing The Following SFV: $work/tree/pick/one.sfv" <<<"$log" || fail "the chosen file was not checked: $log"
    grep -qF 'two.sfv' <<<"$log" && fail "not only the chosen file was checked: $log"

    press_for 'Create: SFV File' ctrl+shift+s
    dialog=$(window_of_title 'Create: SFV File')
    xdotool windowfocus --sync "$dialog"
    xdotool key --clearmodifiers Tab space
    wait_until 15 has_window 'Browse For Files Or Folders' || fail "the button opened no picker"
    picker=$(window_of_title 'Browse For Files Or Folders')
    xdotool windowfocus --sync "$picker"
    # The only entry is the first row of the file list, right of the side
    # bar and just below the list's header (the picker has no frame here).
    eval "$(xdotool getwindowgeometry --shell "$picker")"
    sleep 1
    xdotool mousemove --window "$picker" $((WIDTH * 3 / 5)) 70 click 1
    sleep 0.5
    xdotool key --clearmodifiers alt+c
    wait_until 15 no_window 'Browse For Files Or Folders' || fail "the picker did not take the clicked file"
    xdotool windowfocus --sync "$dialog"
    xdotool key --clearmodifiers Return
    wait_until 30 exists "$work/tree/add/*.sfv" || fail "no SFV file was written"
    [ -e "$work/tree/add/c.sfv" ] || fail "the checksum file is not named after the file: $(ls "$work/tree/add")"
    grep -q 'c.txt 363A3020' "$work/tree/add/c.sfv" || fail "the SFV file lacks c.txt: $(cat "$work/tree/add/c.sfv")"
    grep -qxF "AddFilesStartDir=$work/tree/add/c.txt" "$work/app/zandel.ini" || fail "the picked file was not remembered"
    wait_until 30 run_over "$window" || fail "the creation did not end"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    ;;

bad-list-keys)
    # Shift+Alt+1 on the bad-and-missing list copies its second column, the
    # extensions, of the selected rows.
    need xdotool xclip
    make_tree
    printf 'changed' >>"$work/tree/one/b.bin"
    settings AllowMultipleInstances=1 ActivePageIndex=2
    start first "$work/tree"
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    wait_until 30 run_over "$window" || fail "the check did not end"
    printf 'nothing' | xclip -selection clipboard
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool windowfocus --sync "$window"
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    xdotool key --clearmodifiers Home
    copied() {
        [ "$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')" = ".bin" ]
    }
    for _ in 1 2 3; do
        xdotool key --clearmodifiers shift+alt+1
        wait_until 3 copied && break
    done
    copied || fail "Shift+Alt+1 copied: $(xclip -o -selection clipboard | od -c | head)"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    ;;

window-identity)
    # The window's title and class as other programs see them.
    settings AllowMultipleInstances=1
    start first
    wait_until 30 have_main_window || fail "no main window"
    window=$(main_window)
    title=$(window_title "$window")
    case "$title" in
    "Zandel v"[0-9]*) ;;
    *) fail "title '$title'" ;;
    esac
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
    [ "$class" = '"zandel", "Zandel"' ] || fail "class $class"
    kill -TERM "$pid"
    wait_exit "$pid" 15
    [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
    expect_quiet first
    ;;

*)
    echo "e2e: unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "e2e $case_name: passed"
