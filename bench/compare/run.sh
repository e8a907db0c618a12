#!/usr/bin/env bash
# The program beside feh, nsxiv, qimgv, Geeqie and gThumb, measured from
# outside under Xvfb + openbox at 1920x1080; prints one table (docs/PERFORMANCE.md).
#   bench/compare/run.sh [--runs N] [--walk N] [--only soramine,feh,...] [--start-only | --idle-only | --cpu-only | --soak MINUTES]
# Installs what is missing (groups build, run, test and the viewers' group
# bench), builds a Release binary into build-bench/ and generates the corpus
# into $SORAMINE_BENCH_CORPUS (default: build-bench/corpus, about 2 GB; kept
# between runs).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/tools/deps.sh" build run test || exit 1
"$root/tools/deps.sh" bench || echo "compare: the peers could not be installed; the missing ones are skipped" >&2
build=${SORAMINE_BENCH_BUILD:-$root/build-bench}
SORAMINE_BUILD_DIR=$build SORAMINE_BUILD_TYPE=Release "$root/tools/build.sh" -DSORAMINE_TESTS=OFF -DSORAMINE_BENCHMARKS=OFF >&2
exec python3 "$root/bench/compare/compare.py" --binary "$build/soramine" \
  --corpus "${SORAMINE_BENCH_CORPUS:-$build/corpus}" "$@"
