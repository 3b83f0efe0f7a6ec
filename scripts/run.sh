#!/usr/bin/env bash
# Installs what is missing, builds and starts Ralvesto: the program alone, with
# only the packages it needs (the tests' are left to test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" program
"$root/scripts/build.sh" program
exec "$root/build-program/ralvesto" "$@"
