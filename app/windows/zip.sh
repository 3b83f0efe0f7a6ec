#!/bin/sh
# Packs the zip for Windows users: Ralvesto.exe, README.txt and LICENSE.txt.
# The texts get Windows line ends, so that Notepad of any age shows them, and
# the README, which quotes the Japanese captions, the UTF-8 mark by which
# Notepad knows its encoding.
# Usage: zip.sh <zip> <Ralvesto.exe> <README.txt> <LICENSE>
set -eu
zip=$1
exe=$2
readme=$3
license=$4
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$exe" "$stage/Ralvesto.exe"
{
    printf '\357\273\277'
    sed 's/\r*$/\r/' "$readme"
} >"$stage/README.txt"
sed 's/\r*$/\r/' "$license" >"$stage/LICENSE.txt"
# A zip that is whole or none.
rm -f "$zip" "$zip.new"
(cd "$stage" && zip -q -X "$zip.new" Ralvesto.exe README.txt LICENSE.txt)
mv "$zip.new" "$zip"
