#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of loading a saved summary list of a million lines (about
# 62 MB): writes the list once into a scratch folder and loads it under
# /usr/bin/time -v. Run by hand on a build without sanitizers:
#   bench/savedlist.sh build-rel/bench/savedlist_load [LINES]
set -eu
program="$1"
lines="${2:-1000000}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$program" --make "$lines" "$scratch/list.zdl"
echo "list: $(stat -c %s "$scratch/list.zdl") bytes, $lines lines"
/usr/bin/time -v "$program" "$scratch/list.zdl" 2>"$scratch/time"
grep -E "Maximum resident|Elapsed" "$scratch/time"
