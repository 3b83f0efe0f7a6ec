#!/bin/sh
# Runs the program window's density tests at 144 and 192 dots per inch (the
# whole suite runs at 96 in the build's own prefix). Wine takes the density
# from the prefix's registry when a program starts, so the prefix is the
# tests' own and each run sets it first; each run checks that it got it.
# Usage: densities.sh <prefix> <win32gui_tests.exe>
set -eu
prefix=$1
tests=$2
run=$(dirname "$0")/../../cmake/wine-run.sh
status=0
for dpi in 144 192; do
    echo "== $dpi dots per inch"
    "$run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >/dev/null
    RALVESTO_EXPECTED_DPI=$dpi "$run" "$prefix" "$tests" --gtest_filter='MainFormDensityTest.*' ||
        status=1
done
exit $status
