#!/usr/bin/env bash
# Builds the release twice from the last commit, each time in a fresh folder
# of another name, and compares: the Debian package, Ralvesto.exe and the zip
# must be the same bytes. wixl gives each MSI a new package code and the time
# of its build, so of the two installers the files inside (msiextract) and
# every table but the summary must be the same.
# Usage: check-reproducible.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for build in first second; do
    "$root/scripts/package-debian.sh" "$work/$build"
    "$root/scripts/package-windows.sh" "$work/$build"
done

faults=0
compare() {
    if cmp -s "$work/first/$1" "$work/second/$1"; then
        echo "same bytes: $1 ($(sha256sum <"$work/first/$1" | cut -c1-16))"
    else
        echo "FAIL: two builds of $1 differ" >&2
        faults=$((faults + 1))
    fi
}
for file in "$work"/first/*.deb exe/Ralvesto.exe "$work"/first/*.zip; do
    compare "${file#"$work"/first/}"
done

# What each installer would put on the disk, and its tables.
unpack() {
    local msi=$1 folder=$2 table
    mkdir -p "$folder/files" "$folder/tables"
    msiextract -C "$folder/files" "$msi" >/dev/null
    for table in $(msiinfo tables "$msi"); do
        [ "$table" = _SummaryInformation ] && continue
        msiinfo export "$msi" "$table" >"$folder/tables/$table"
    done
}
for build in first second; do
    unpack "$work"/$build/*.msi "$work/$build/msi"
done
msi=$(basename "$work"/first/*.msi)
if diff -r "$work/first/msi" "$work/second/msi" >&2; then
    echo "same files and tables: $msi (the summary's package code and time differ)"
else
    echo "FAIL: two builds of $msi install different files or differ in their tables" >&2
    faults=$((faults + 1))
fi
[ $faults -eq 0 ]
