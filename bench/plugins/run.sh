#!/usr/bin/env bash
# A show of HEIC photos through the shipped plug-in beside the same photos
# as JPEG, under Xvfb + openbox: step time, next key, a menu during a decode.
#   bench/plugins/run.sh [--count N] [--rounds N]
# Builds a Release binary into build-bench/ (as bench/compare/run.sh does)
# and makes the photos into $SORAMINE_BENCH_CORPUS/heic-show (kept).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${SORAMINE_BENCH_BUILD:-$root/build-bench}
SORAMINE_BUILD_DIR=$build SORAMINE_BUILD_TYPE=Release "$root/tools/build.sh" -DSORAMINE_TESTS=OFF -DSORAMINE_BENCHMARKS=OFF >&2
exec python3 "$root/bench/plugins/heic_show.py" --binary "$build/soramine" \
  --corpus "${SORAMINE_BENCH_CORPUS:-$build/corpus}/heic-show" "$@"
