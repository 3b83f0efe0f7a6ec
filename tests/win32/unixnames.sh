#!/bin/sh
# Runs the win32 suite's tests of names that only the Linux side can make, in
# a folder that Wine reaches through its Z: drive: a FIFO, whose attributes
# Wine cannot read but whose name its folder listing shows, and a link that
# leads to itself.
# Usage: unixnames.sh <folder> <emulator and its arguments...> <win32_tests.exe>
set -eu
folder=$1
shift
rm -rf "$folder"
mkdir -p "$folder"
mkfifo "$folder/fifo"
ln -s loop "$folder/loop"
RALVESTO_UNIX_NAMES="Z:$(printf '%s' "$folder" | tr / '\\')" "$@" --gtest_filter='UnixNames.*'
