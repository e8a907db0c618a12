#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the program's sources, with
# the compile commands of a build tree (default build-test/). Prints what it finds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" style
build=${1:-$root/build-test}
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build: build first" >&2; exit 1; }
cd "$root"
git ls-files 'src/*.cpp' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
