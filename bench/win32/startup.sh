#!/bin/sh
# Start-up to the first shown window and peak memory of Ralvesto.exe against a
# bare Win32 window, under Wine in the build folder's prefix, side by side.
# Usage: bench/win32/startup.sh [BUILD_DIR] [RUNS]
set -eu
build=$(cd "${1:-build-windows}" && pwd)
runs=${2:-20}
run="$(dirname "$0")/../../cmake/wine-run.sh"
prefix=$build/wineprefix
# The launcher takes the programs by their Windows names.
bare=$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$build/bench/bench_startup_bare.exe")
program=$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$build/Ralvesto.exe")
"$run" "$prefix" "$build/bench/bench_startup.exe" "$runs" "$bare" "$program"
