#!/usr/bin/env bash
# Builds Ralvesto.exe for 64-bit Windows and packs it with the README and the
# licence into build-windows/Ralvesto-<version>-win64.zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" windows
"$root/scripts/build.sh" windows
version=$(sed -n 's/^project(Ralvesto VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip=$root/build-windows/Ralvesto-$version-win64.zip
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$root/build-windows/Ralvesto.exe" "$stage/"
# Text files with Windows line ends, so that Notepad of any age shows them.
sed 's/$/\r/' "$root/README.md" > "$stage/README.md"
sed 's/$/\r/' "$root/LICENSE" > "$stage/LICENSE.txt"
rm -f "$zip"
(cd "$stage" && zip -q -X "$zip" Ralvesto.exe README.md LICENSE.txt)
echo "$zip"
