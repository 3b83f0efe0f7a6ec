#!/usr/bin/env bash
# Builds what Windows users download from the last commit, as from a clean
# checkout: the commit is exported to a fresh folder and cross-built there
# (the program alone, without tests), its time as SOURCE_DATE_EPOCH.
# Writes Ralvesto-<version>-win64.msi and Ralvesto-<version>-win64.zip into
# the output folder, and the program itself, Ralvesto.exe, into its exe/.
# Usage: package-windows.sh <output folder>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: package-windows.sh <output folder>}
"$root/scripts/install-deps.sh" windows
mkdir -p "$out/exe"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/scripts/last-commit.sh"
export_last_commit "$work"
cmake -S "$work/ralvesto" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$work/ralvesto/cmake/mingw-w64.cmake" \
    -DRALVESTO_TESTS=OFF -DRALVESTO_BENCH=OFF >/dev/null
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || {
    cat "$work/build.log" >&2
    exit 1
}
cp "$work"/build/Ralvesto-*-win64.msi "$work"/build/Ralvesto-*-win64.zip "$out/"
cp "$work/build/Ralvesto.exe" "$out/exe/"
