#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, quietly and without a
# display; the exit status is the program's.
# Usage: wine-run.sh <prefix> <program.exe> [arguments...]
set -euo pipefail
prefix=${1:?usage: wine-run.sh <prefix> <program.exe> [arguments...]}
shift
"$(dirname "$0")/wine-prefix.sh" "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
