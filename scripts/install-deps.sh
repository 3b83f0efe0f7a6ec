#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running the program need
# ("program"), those and what the tests, fuzzers and benchmarks need ("all",
# the default), what the platform core and its tests need without Qt
# ("core"), what cross-building for Windows and testing under Wine need
# ("windows"), or what building and checking the release packages needs
# ("package"). Does nothing when they are all present.
# Usage: install-deps.sh [program|all|core|windows|package]
set -euo pipefail

# qt6-wayland runs the window natively on Wayland; the font draws its Japanese.
program=(
    build-essential cmake ninja-build
    qt6-base-dev libgl-dev qt6-wayland fonts-ipafont-gothic
)
core=(build-essential cmake ninja-build libgtest-dev libgmock-dev locales)
# The Debian package's build and its test in a clean Debian root.
debian=(debhelper dpkg-dev lintian mmdebstrap)
# git lists the sources that the format check reads; mount makes the small
# and read-only file systems of the fault tests (a minimal root lacks it).
tests=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-format libclang-rt-14-dev git
    strace python3 bindfs mount locales appstream desktop-file-utils
    xvfb dbus at-spi2-core python3-gi gir1.2-atspi-2.0 xclip xdotool libxcb1-dev
    "${debian[@]}"
)
# The posix g++ has std::thread; binutils brings windres. GoogleTest comes as
# source and is built with the cross compiler; zip and wixl pack the release,
# python3 and msitools read them back in their tests; mount makes the full
# disk's small tmpfs.
windows=(
    cmake ninja-build
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 googletest zip wixl msitools python3 mount
)

case ${1:-all} in
    program) packages=("${program[@]}") ;;
    all) packages=("${program[@]}" "${tests[@]}") ;;
    core) packages=("${core[@]}") ;;
    windows) packages=("${windows[@]}") ;;
    package) packages=("${program[@]}" "${debian[@]}" "${windows[@]}" git) ;;
    *) echo "usage: $0 [program|all|core|windows|package]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
