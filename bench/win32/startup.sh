#!/bin/sh
# Start-up to the first shown window and peak memory of Ralvesto.exe against a
# bare Win32 window and against that window with the system's parts that
# Ralvesto takes before it shows (its manifest's common controls, the shell,
# the same controls), under Wine in the build folder's prefix, side by side.
# With the build folder of a build before a change, the window with the
# system's parts, that build's Ralvesto.exe and this one's, side by side: the
# ratios to the first line are then each program's to that window.
# Usage: bench/win32/startup.sh [BUILD_DIR] [RUNS] [BEFORE_BUILD_DIR]
set -eu
build=$(cd "${1:-build-windows}" && pwd)
runs=${2:-20}
run="$(dirname "$0")/../../cmake/wine-run.sh"
prefix=$build/wineprefix
# The launcher takes the programs by their Windows names.
windows_name() { WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$1"; }
system=$(windows_name "$build/bench/bench_startup_system.exe")
program=$(windows_name "$build/Ralvesto.exe")
if [ $# -ge 3 ]; then
    before=$(cd "$3" && pwd)
    exec "$run" "$prefix" "$build/bench/bench_startup.exe" "$runs" "$system" \
        "$(windows_name "$before/Ralvesto.exe")" "$program"
fi
exec "$run" "$prefix" "$build/bench/bench_startup.exe" "$runs" \
    "$(windows_name "$build/bench/bench_startup_bare.exe")" "$system" "$program"
