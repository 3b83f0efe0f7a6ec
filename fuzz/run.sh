#!/usr/bin/env bash
# Runs one fuzz target for as long as asked, from its committed seed corpus
# (fuzz/corpus/<target>) and a working corpus that grows in
# build-fuzz/corpus/<target>. Builds the targets first when they are missing.
# Usage: fuzz/run.sh TARGET SECONDS [libFuzzer options...]
# Targets: inifile textfile readinteger dragquery paths nativename.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 TARGET SECONDS [options]" >&2; exit 2; }
target=$1 seconds=$2
shift 2
exe=$root/build-fuzz/fuzz/fuzz_$target
[ -x "$exe" ] || "$root/scripts/build.sh" fuzz
[ -x "$exe" ] || { echo "no fuzz target $target" >&2; exit 2; }
work=$root/build-fuzz/corpus/$target
mkdir -p "$work"
# The targets that go through files keep them on a tmpfs where there is one.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$exe" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$root/build-fuzz/$target-" "$@" "$work" "$root/fuzz/corpus/$target"
