#!/bin/sh
# Runs the win32 suite's full-disk tests on a small tmpfs of their own, which
# Wine reaches through its Z: drive (the root of the Linux file system). The
# mount needs root: without it the tests are skipped (exit 77).
# Usage: fulldisk.sh <folder> <emulator and its arguments...> <win32_tests.exe>
set -eu
folder=$1
shift
mkdir -p "$folder"
if ! mount -t tmpfs -o size=256k tmpfs "$folder" 2>/dev/null; then
    echo "no small tmpfs can be mounted here (root only): the full disk is not tested"
    exit 77
fi
# Lazily: Wine's server may still look at the folder for a moment.
trap 'umount -l "$folder"' EXIT
RALVESTO_FULL_FOLDER="Z:$(printf '%s' "$folder" | tr / '\\')" "$@" --gtest_filter='FullDisk.*'
