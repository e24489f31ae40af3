#!/bin/bash
# Installs the build into a temporary prefix and checks it as a desktop
# would: the desktop entry validates, the MIME package makes checksum files
# a type of their own, the AppStream file validates, and launching the
# installed entry with two folders checks both of them.
#
#   install.sh BUILD_DIR
set -eu

if [ "${1:-}" != "--inner" ]; then
    [ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
    for tool in desktop-file-validate update-mime-database gio appstreamcli Xvfb dbus-run-session md5sum; do
        command -v "$tool" >/dev/null || { echo "install: $tool is missing" >&2; exit 77; }
    done
    exec sh "$(dirname "$0")/../../scripts/with-xvfb.sh" dbus-run-session -- bash "$0" --inner "$1"
fi
build=$2

work=$(mktemp -d)
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "install: $*" >&2
    exit 1
}

# shellcheck source=../support/waituntil.sh
. "$(dirname "$0")/../support/waituntil.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

for f in bin/zandel bin/zandel-check share/applications/zandel.desktop share/mime/packages/zandel.xml \
         share/icons/hicolor/scalable/apps/zandel.svg share/metainfo/zandel.metainfo.xml; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/zandel" ] && [ -x "$prefix/bin/zandel-check" ] || fail "the programs are not executable"

entry="$prefix/share/applications/zandel.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate reports errors"
grep -qx 'Exec=zandel %F' "$entry" || fail "the entry does not open its arguments as files"
grep -qx 'Icon=zandel' "$entry" || fail "the entry names another icon"
for t in sfv md4 md5 sha1 sha256 sha512 tiger192 ripemd128 ripemd160 haval256; do
    grep -q "^MimeType=.*text/x-zandel-$t;" "$entry" || fail "the entry lacks the type text/x-zandel-$t"
done

appstreamcli validate --no-net "$prefix/share/metainfo/zandel.metainfo.xml" >"$work/appstream.log" 2>&1 || true
if grep -q '^E:' "$work/appstream.log"; then
    cat "$work/appstream.log" >&2
    fail "appstreamcli reports errors"
fi

# The MIME package: a file of every extension is of its own type, no longer
# plain text.
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime" "$work/files"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
export XDG_DATA_DIRS="$prefix/share:/usr/share"
update-mime-database "$prefix/share/mime" || fail "update-mime-database failed"
for pair in sfv:sfv crc:sfv md4:md4 md5:md5 sha1:sha1 sha:sha1 sha256:sha256 sha512:sha512 \
            tiger192:tiger192 ripemd128:ripemd128 ripemd160:ripemd160 haval256:haval256; do
    ext=${pair%%:*}
    type=${pair#*:}
    printf 'a.txt 00000000\n' >"$work/files/a b.$ext"
    got=$(gio info -a standard::content-type "$work/files/a b.$ext" | sed -n 's/^ *standard::content-type: //p')
    [ "$got" = "text/x-zandel-$type" ] || fail "a .$ext file is '$got', not text/x-zandel-$type"
done

# Launching the installed entry with two folders: both are checked (a bad
# file in each is renamed, as the settings ask).
for name in one two; do
    mkdir -p "$work/tree/$name"
    head -c 30000 /dev/urandom >"$work/tree/$name/a.dat"
    head -c 20000 /dev/urandom >"$work/tree/$name/b.dat"
    (cd "$work/tree/$name" && md5sum -b a.dat b.dat >"$name.md5")
    printf 'changed' >>"$work/tree/$name/b.dat"
done
mkdir -p "$work/config/Zandel"
printf '[Options]\nrgHandlingBadFiles=1\nAllowMultipleInstances=1\n' >"$work/config/Zandel/zandel.ini"
export QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER
PATH="$prefix/bin:$PATH" gio launch "$entry" "$work/tree/one" "$work/tree/two" 2>"$work/launch.err" ||
    { cat "$work/launch.err" >&2; fail "gio launch failed"; }

# gio hands the program over and returns; find it by its installed path.
find_program() {
    local exe
    for p in /proc/[0-9]*; do
        exe=$(readlink "$p/exe" 2>/dev/null) || continue
        if [ "$exe" = "$prefix/bin/zandel" ]; then
            program_pid=${p#/proc/}
            return 0
        fi
    done
    return 1
}
wait_until 30 find_program || fail "the launched program did not start"
checked() {
    [ -e "$work/tree/one/b.dat.bad" ] && [ -e "$work/tree/two/b.dat.bad" ]
}
wait_until 60 checked || fail "not every folder was checked"
[ -e "$work/tree/one/a.dat" ] && [ -e "$work/tree/two/a.dat" ] || fail "a good file was touched"
kill -TERM "$program_pid"
gone() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_until 20 gone || fail "the program did not end on SIGTERM"
program_pid=""
echo "install: all checks passed"
