#!/usr/bin/env bash
# Builds the Debian package from the last commit, as from a clean checkout:
# the commit is exported to a fresh folder and built there with
# dpkg-buildpackage, its time as SOURCE_DATE_EPOCH, so that two builds of one
# commit give the same bytes. Writes ralvesto_<version>_amd64.deb (with its
# .changes, .buildinfo and debug symbols) into the output folder.
# --version builds the same tree under another version (the upgrade test's
# older package): it takes the place of the version in CMakeLists.txt and at
# the top of debian/changelog.
# Usage: package-debian.sh <output folder> [--version X.Y.Z]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: package-debian.sh <output folder> [--version X.Y.Z]}
version=
if [ "${2:-}" = --version ]; then
    version=${3:?--version needs X.Y.Z}
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/scripts/last-commit.sh"
export_last_commit "$work"
if [ -n "$version" ]; then
    sed -i "s/^project(Ralvesto VERSION [0-9.]*/project(Ralvesto VERSION $version/" \
        "$work/ralvesto/CMakeLists.txt"
    sed -i "1s/^ralvesto ([^)]*)/ralvesto ($version)/" "$work/ralvesto/debian/changelog"
fi
(cd "$work/ralvesto" && dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) || {
    cat "$work/build.log" >&2
    exit 1
}
cp "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out/"
