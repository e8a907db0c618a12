#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan+UBSan) into build-fuzz/ and
# runs them on their seeds and on the inputs kept in fuzz/crashes/.
#   tools/fuzz.sh TARGET SECONDS     one target, longer, by hand
#   tools/fuzz.sh --all SECONDS      every target at once (what CI runs)
# Exits non-zero when a target finds something; what it found is kept in
# build-fuzz/findings/TARGET/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SORAMINE_FUZZ_BUILD_DIR:-$root/build-fuzz}
target=${1:?usage: tools/fuzz.sh TARGET|--all SECONDS}
seconds=${2:-60}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORAMINE_FUZZ=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" >/dev/null
python3 "$root/fuzz/make_seeds.py" "$build/seeds"

run_one() { # target seconds
  local name=$1 secs=$2 corpus=$build/corpus/$1 found=$build/findings/$1
  mkdir -p "$corpus" "$found"
  cp -n "$build/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  local kept=()
  [ -d "$root/fuzz/crashes/$name" ] && kept=("$root/fuzz/crashes/$name")
  local dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  # The inputs kept from earlier findings must pass first.
  if [ ${#kept[@]} -gt 0 ]; then
    "$build/fuzz/$name" -runs=0 "${kept[@]}" >"$found/regressions.log" 2>&1 || { echo "$name: a kept input fails again"; cat "$found/regressions.log" | tail -20; return 1; }
  fi
  if "$build/fuzz/$name" "${dict[@]}" -max_total_time="$secs" -timeout="${SORAMINE_FUZZ_TIMEOUT:-30}" -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$found/" "$corpus" >"$found/run.log" 2>&1; then
    echo "$name: clean, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$found/run.log" | grep -o '[0-9]*$') executions in ${secs} s"
  else
    echo "$name: FOUND something (kept in $found)"
    grep -m1 -A1 '^check failed' "$found/run.log" || true # what a target's own check says
    tail -30 "$found/run.log"; return 1
  fi
}

if [ "$target" = --all ]; then
  names=$(sed -n 's/^soramine_add_fuzz(\(fuzz_[a-z_]*\).*/\1/p' "$root/fuzz/CMakeLists.txt")
  pids=(); status=0
  for n in $names; do run_one "$n" "$seconds" & pids+=("$n:$!"); done
  for entry in "${pids[@]}"; do
    n=${entry%%:*}
    wait "${entry#*:}" && continue
    if reason=$(grep -m1 "^$n " "$root/fuzz/pending.txt" 2>/dev/null); then
      echo "$n: pending, not counted: ${reason#"$n "}"
    else
      status=1
    fi
  done
  exit $status
fi
run_one "$target" "$seconds"
