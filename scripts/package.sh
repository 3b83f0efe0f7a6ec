#!/usr/bin/env bash
# Builds every release artifact from the last commit into dist/ (or the
# folder given): the Debian package, the Windows installer and the Windows
# zip, with SHA256SUMS. lintian checks the Debian package and its .changes:
# any error or warning fails the release. Prints the time of each step.
# Usage: package.sh [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${1:-$root/dist}
"$root/scripts/install-deps.sh" package
rm -rf "$dist"
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step() {
    local start=$SECONDS
    "$@"
    echo "$(basename "$1"): $((SECONDS - start)) s" >&2
}
step "$root/scripts/package-debian.sh" "$work/debian"
step lintian --pedantic --fail-on error,warning "$work"/debian/*.changes
step "$root/scripts/package-windows.sh" "$work/windows"
cp "$work"/debian/ralvesto_*_amd64.deb "$work"/windows/*.msi "$work"/windows/*.zip "$dist/"
(cd "$dist" && sha256sum -- *.deb *.msi *.zip >SHA256SUMS)
ls -l "$dist"
