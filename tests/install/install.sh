#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks it as a desktop
# would: the desktop entry validates and is in the desktop entries' cache
# for its types and for folders, the MIME package makes checksum files a
# type of their own, the AppStream file validates and names the licence,
# checksum files the installed program writes pass busybox's strict check,
# and launching the installed entry with two folders checks both of them.
#
#   install.sh BUILD_DIR
set -eu

if [ "${1:-}" != "--inner" ]; then
    [ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
    for tool in desktop-file-validate update-mime-database update-desktop-database gio appstreamcli Xvfb \
                dbus-run-session md5sum busybox; do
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
         share/icons/hicolor/scalable/apps/zandel.svg share/metainfo/zandel.metainfo.xml \
         share/doc/zandel/license.txt share/doc/zandel/LICENSE; do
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
# "Open With" on a folder offers the program.
grep -q '^MimeType=.*inode/directory;' "$entry" || fail "the entry lacks the type inode/directory"

# The install step itself built the desktop entries' cache, which GIO-based
# file managers read to offer the program for a type.
cache="$prefix/share/applications/mimeinfo.cache"
[ -f "$cache" ] || fail "the install did not run update-desktop-database"
for t in text/x-zandel-sfv text/x-zandel-md5 text/x-zandel-sha256 inode/directory; do
    grep -q "^$t=.*zandel\.desktop;" "$cache" || fail "mimeinfo.cache does not offer zandel.desktop for $t"
done

cmp -s "$prefix/share/doc/zandel/LICENSE" "$(dirname "$0")/../../LICENSE" || fail "the installed LICENSE differs"
grep -q 'GNU General Public License' "$prefix/share/doc/zandel/license.txt" || fail "license.txt names no licence"

metainfo="$prefix/share/metainfo/zandel.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || true
# The one warning left: a reverse-DNS id needs a domain of the project's own.
if grep -E '^[EW]:' "$work/appstream.log" | grep -qv ' cid-desktopapp-is-not-rdns '; then
    cat "$work/appstream.log" >&2
    fail "appstreamcli reports errors or warnings"
fi
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the AppStream file names no licence"
grep -q '<metadata_license>FSFAP</metadata_license>' "$metainfo" || fail "the AppStream file's own licence is not FSFAP"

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

# Checksum files the installed program writes end their lines with LF alone:
# busybox's check fails on every line ending with CR LF.
mkdir -p "$work/lf/set/sub"
printf 'abc' >"$work/lf/set/a.txt"
printf 'hello world\n' >"$work/lf/set/sub/b c.txt"
printf '[Options]\nAddMadeBy=0\nAlwaysPromptForFilename=0\n' >"$work/lf.ini"
"$prefix/bin/zandel-check" --ini "$work/lf.ini" --create sha256 "$work/lf/set" >"$work/lf.log" 2>&1 ||
    { cat "$work/lf.log" >&2; fail "zandel-check --create failed"; }
(cd "$work/lf/set" && busybox sha256sum -c set.sha256) >"$work/busybox.log" 2>&1 ||
    { cat "$work/busybox.log" "$work/lf/set/set.sha256" >&2; fail "busybox sha256sum -c fails on the written file"; }
grep -q "$(printf '\r')" "$work/lf/set/set.sha256" && fail "the written file holds a CR"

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
