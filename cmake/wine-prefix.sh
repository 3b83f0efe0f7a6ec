#!/bin/sh
# Readies a headless Wine prefix for running tests: makes it on first use and
# starts its wineserver. Safe from parallel tests: one caller does the work
# while the others wait for it.
# Usage: wine-prefix.sh <prefix>
#
# Windows' code page follows LC_ALL given to wine (LANG and LC_CTYPE only when
# the Linux locale is installed): LC_ALL=ja_JP.UTF-8 gives GetACP() 932.
set -eu
prefix=${1:?usage: wine-prefix.sh <prefix>}
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko download prompts, no menu entries in the user's desktop.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY
# Wine's processes outlive this script: no output of ours, and not the lock.
quiet() { "$@" </dev/null >/dev/null 2>&1 9>&-; }

if [ ! -f "$prefix/.ready" ]; then
    rm -rf "$prefix"
    # Wine 8 finds no graphics driver without a display and then fails every
    # CreateWindow; the null driver gives working windows that nobody sees.
    quiet env LC_ALL=C.UTF-8 wine wineboot -i
    quiet wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
    quiet wineserver -w
    touch "$prefix/.ready"
fi

# Wine stops its server and background processes as soon as a program ends,
# and those processes keep the program's output open, so ctest would wait
# for them after every test and start Wine anew for the next one. A server
# that stays 30 seconds, with its processes started here, away from the
# tests' output, saves that.
if quiet wineserver -p30; then
    quiet wine cmd /c exit
fi
