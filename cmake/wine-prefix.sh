#!/usr/bin/env bash
# Makes a headless Wine prefix once; later calls return at once. Runs safely
# from parallel tests: the first caller builds it, the others wait.
# Usage: wine-prefix.sh <prefix>
set -euo pipefail
prefix=${1:?usage: wine-prefix.sh <prefix>}
[ -f "$prefix/.ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.ready" ] && exit 0

rm -rf "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
# No Mono or Gecko download prompts, no menu entries in the user's desktop.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY
# Without a display Wine gives windows to the null driver, which tests need;
# naming it also keeps a desktop session's X server out of the tests.
wine wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
touch "$prefix/.ready"
