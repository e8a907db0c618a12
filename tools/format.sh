#!/usr/bin/env bash
# Formats the C and C++ sources with clang-format (the style of .clang-format).
#   tools/format.sh           rewrites every tracked source in place
#   tools/format.sh --check   changes nothing; lists the files that are not formatted and fails if there are any
#   tools/format.sh FILE...   formats only these files
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v clang-format >/dev/null || "$root/tools/deps.sh" style
cd "$root"
check=
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c'); fi
if [ -n "$check" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format --style=file --dry-run -Werror
  exit
fi
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format --style=file -i
