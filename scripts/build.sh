#!/usr/bin/env bash
# Configures and builds into a build folder.
# Usage: build.sh [release|program|bench|sanitize|fuzz|core|windows]
#   release   everything, optimised as a package is, in build/
#   bench     the program and its benchmarks as Debian's package build
#             compiles them (dpkg-buildflags with all hardening, -O2, no
#             build type of CMake's), in build-bench/
#   program   the program alone, for running and installing, in build-program/
#   sanitize  everything under ASan and UBSan, in build-sanitize/
#   fuzz      the libFuzzer targets (clang), in build-fuzz/
#   core      the platform core and the system backend with their tests,
#             without Qt, in build-core/
#   windows   Ralvesto.exe and its tests, cross-compiled with mingw-w64 for
#             64-bit Windows, in build-windows/
# Warnings are errors in every kind but the user's "program".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
werror=-DRALVESTO_WERROR=ON
case $kind in
    release) dir=$root/build; flags=(-DCMAKE_BUILD_TYPE=Release "$werror") ;;
    program) dir=$root/build-program; flags=(-DCMAKE_BUILD_TYPE=Release -DRALVESTO_TESTS=OFF -DRALVESTO_BENCH=OFF) ;;
    bench)
        dir=$root/build-bench
        flags=(-DCMAKE_BUILD_TYPE=None -DRALVESTO_TESTS=OFF -DRALVESTO_BENCH=ON "$werror")
        # As debhelper configures CMake: the flags in the environment, the
        # preprocessor's added to the compilers' since CMake reads no CPPFLAGS.
        buildflag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
        export CFLAGS="$(buildflag CFLAGS) $(buildflag CPPFLAGS)"
        export CXXFLAGS="$(buildflag CXXFLAGS) $(buildflag CPPFLAGS)"
        export LDFLAGS=$(buildflag LDFLAGS)
        ;;
    sanitize) dir=$root/build-sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DRALVESTO_SANITIZE=ON -DRALVESTO_BENCH=OFF "$werror") ;;
    fuzz) dir=$root/build-fuzz; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DRALVESTO_FUZZ=ON "$werror") ;;
    core) dir=$root/build-core; flags=(-DCMAKE_BUILD_TYPE=Release -DRALVESTO_GUI=OFF -DRALVESTO_BENCH=OFF "$werror") ;;
    windows) dir=$root/build-windows; flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DRALVESTO_BENCH=ON "$werror") ;;
    *) echo "usage: $0 [release|program|bench|sanitize|fuzz|core|windows]" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
