#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the program's sources, with
# the compile commands of a build tree (default build-test/), in parallel
# (SORAMINE_JOBS, else every core).
#   tools/tidy.sh [BUILD] [FILE...]           prints what it finds
#   tools/tidy.sh --check [BUILD] [FILE...]   the same, every finding an error: fails if there is any
# Without FILEs it reads every tracked source under src/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" style
check=
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
build=${1:-$root/build-test}
[ $# -gt 0 ] && shift
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build: build first" >&2; exit 1; }
cd "$root"
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files 'src/*.cpp'); fi
args=(-p "$build" --quiet)
[ -z "$check" ] || args+=("--warnings-as-errors=*")
# clang-tidy's own count of warnings goes to stderr; its findings to stdout.
if ! printf '%s\0' "${files[@]}" | xargs -0 -P "${SORAMINE_JOBS:-$(nproc)}" -n 4 clang-tidy "${args[@]}" 2>/dev/null; then
  [ -z "$check" ] || { echo "tools/tidy.sh: clang-tidy found the above" >&2; exit 1; }
fi
