#!/usr/bin/env bash
# Installs what is missing, builds and starts Ralvesto.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release
exec "$root/build/ralvesto" "$@"
