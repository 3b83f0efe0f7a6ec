#!/bin/sh
# Puts together what Windows users get, for the zip and the installer:
# Ralvesto.exe, README.txt and LICENSE.txt. The texts get Windows line ends,
# so that Notepad of any age shows them, and the README, which quotes the
# Japanese captions, the UTF-8 mark by which Notepad knows its encoding. With
# SOURCE_DATE_EPOCH set, the files carry that time, so that the same sources
# give the same packages, byte for byte.
# Usage: stage.sh <folder> <Ralvesto.exe> <README.txt> <LICENSE>
set -eu
stage=$1
exe=$2
readme=$3
license=$4
rm -rf "$stage"
mkdir -p "$stage"
cp "$exe" "$stage/Ralvesto.exe"
{
    printf '\357\273\277'
    sed 's/\r*$/\r/' "$readme"
} >"$stage/README.txt"
sed 's/\r*$/\r/' "$license" >"$stage/LICENSE.txt"
chmod 0755 "$stage/Ralvesto.exe"
chmod 0644 "$stage/README.txt" "$stage/LICENSE.txt"
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*
fi
