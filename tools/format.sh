#!/usr/bin/env bash
# Formats the C and C++ sources with clang-format (the style of .clang-format).
#   tools/format.sh           rewrites every tracked source in place
#   tools/format.sh --check   changes nothing; lists the files that are not formatted and fails if there are any
#   tools/format.sh FILE...   formats only these files
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" style
cd "$root"
check=
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c'); fi
if [ -n "$check" ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then echo "not formatted: $f"; bad=1; fi
  done
  exit "$bad"
fi
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format --style=file -i
