#!/usr/bin/env bash
# Builds Ralvesto.exe for 64-bit Windows and the zip for its users,
# build-windows/Ralvesto-<version>-win64.zip: the program, README.txt and
# LICENSE.txt (app/windows/zip.sh packs it as part of the build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" windows
"$root/scripts/build.sh" windows
version=$(sed -n 's/^project(Ralvesto VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
echo "$root/build-windows/Ralvesto-$version-win64.zip"
