#!/bin/sh
# Runs a Windows program under Wine in the given prefix, quietly and without a
# display; the exit status is the program's. Plain sh: bash would warn about
# the LC_ALL that tests pass to choose Windows' code page (see wine-prefix.sh).
# A program that opens windows ends about a second late for ctest: Wine's
# desktop process, started by it and holding its output, stays that long.
# Usage: wine-run.sh <prefix> <program.exe> [arguments...]
set -eu
prefix=${1:?usage: wine-run.sh <prefix> <program.exe> [arguments...]}
shift
"$(dirname "$0")/wine-prefix.sh" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}"
# Wine takes the encoding of Linux file names from the locale: without one it
# could create no file with a name beyond ASCII.
export LANG="${LANG:-C.UTF-8}"
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
