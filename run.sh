#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/deps.sh" build run
"$root/tools/build.sh" -DSORAMINE_TESTS=OFF -DSORAMINE_BENCHMARKS=OFF
exec "${SORAMINE_BUILD_DIR:-$root/build}/soramine" "$@"
