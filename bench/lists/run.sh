#!/usr/bin/env bash
# Runs the scan and sort benchmarks and prints their ratios against find and sort.
#   bench/lists/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
"$build/bench/lists/bench_folder_scan"
"$build/bench/lists/bench_sort"
"$build/bench/lists/bench_name_order"
