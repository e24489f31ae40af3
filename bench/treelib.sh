# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmark trees, shared by the benchmark scripts (sourced, not run).
# Needs openssl, Python, rhash and coreutils; hashdeep_lists needs hashdeep.

# Writes the files of one tree under DIR/files from a keystream of AES-128-CTR
# over zeros with a fixed key, so that every run hashes the same bytes; sizes
# come from a fixed linear congruential sequence. One Python process writes
# them all: starting a process per file would take longer than the hashing.
#   make_tree DIR small|large|tiny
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
elif kind == "tiny":
    # 200 folders x 1000 files of 10 to 300 bytes: what each file costs
    # beyond its bytes.
    seed = 54321
    for d in range(200):
        folder = os.path.join(base, "t%03d" % d)
        os.makedirs(folder)
        for f in range(1000):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            write(os.path.join(folder, "f%04d.bin" % f), 10 + seed % 291)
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

# hashdeep's own lists of a tree, for its audit mode, beside the others; made
# once, also for trees written before they were part of the set.
#   hashdeep_lists DIR
hashdeep_lists() {
    local type
    for type in md5 sha256; do
        [ -s "$1/check.$type.hashdeep" ] && continue
        (cd "$1" && hashdeep -c "$type" -r -l files >check.$type.hashdeep.part \
            && mv check.$type.hashdeep.part check.$type.hashdeep)
    done
}

# Reads every file of a tree once, so that all tools find it cached.
warm() { find "$1/files" -type f -print0 | xargs -0 cat >/dev/null; }
