#!/usr/bin/env bash
# Installs what is missing, builds (with the sanitizers), and runs every test: unit, widget and end-to-end.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/deps.sh" build run test
export SORAMINE_BUILD_DIR=${SORAMINE_BUILD_DIR:-$root/build-test}
export SORAMINE_BUILD_TYPE=${SORAMINE_BUILD_TYPE:-Debug}
"$root/tools/build.sh" -DSORAMINE_SANITIZE=ON -DSORAMINE_WERROR=ON
cd "$SORAMINE_BUILD_DIR"
# A desktop test that fails is run once more before it counts as failed: a
# window manager under load is sometimes slower than the test's waits.
ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"
