#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; "core" builds and runs
# the tests of the platform core and the system backend alone, without Qt;
# "windows" cross-builds for Windows and runs the tests under Wine.
# Usage: test.sh [release|sanitize|core|windows]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
case $kind in
    core | windows) "$root/scripts/install-deps.sh" "$kind" ;;
    *) "$root/scripts/install-deps.sh" ;;
esac
"$root/scripts/build.sh" "$kind"
dir=$root/build
[ "$kind" = sanitize ] && dir=$root/build-sanitize
[ "$kind" = windows ] && dir=$root/build-windows
if [ "$kind" = core ]; then
    dir=$root/build-core
    # Not one compile of the core build may see a Qt header.
    if grep -q qt6 "$dir/compile_commands.json"; then
        echo "the core build reaches Qt" >&2
        exit 1
    fi
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
