#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs each fuzz target over its corpus and for a
# short fixed time, then runs every test. Any sanitizer report fails.
set -eu
cd "$(dirname "$0")/.."

sh scripts/setup.sh lld rhash busybox dbus xvfb x11-utils xdotool xclip util-linux clang libclang-rt-14-dev \
    desktop-file-utils appstream libglib2.0-bin shared-mime-info python3-dbus python3-gi
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZANDEL_SANITIZE=ON -DZANDEL_BENCH=OFF >/dev/null
ninja -C build-test
# The D-Bus tests run only under dbus-run-session; never let them drop out.
ctest --test-dir build-test -N -R '^shell_tests_dbus$' | grep -q 'Total Tests: 1' || {
    echo "test: the D-Bus tests are not registered (is dbus-run-session installed?)" >&2
    exit 1
}

# The fuzz targets build separately with clang, and run 30 seconds each
# after their corpus, before the tests so that the tests' summary ends the
# output.
sh scripts/fuzz.sh 30

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure --timeout 600 -j "$(nproc)"
