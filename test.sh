#!/usr/bin/env bash
# Installs what is missing, builds (with the sanitizers), and runs every test: unit, widget and end-to-end.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/deps.sh" build run test
export SORAMINE_BUILD_DIR=${SORAMINE_BUILD_DIR:-$root/build-test}
export SORAMINE_BUILD_TYPE=${SORAMINE_BUILD_TYPE:-Debug}
"$root/tools/build.sh" -DSORAMINE_SANITIZE=ON -DSORAMINE_WERROR=ON
cd "$SORAMINE_BUILD_DIR"
status=0
# Unit, widget and X11 tests: a failure counts at once.
ctest --output-on-failure -j "${SORAMINE_JOBS:-$(nproc)}" -LE "e2e|package" "$@" || status=1
# A desktop (end-to-end) test that fails is run once more before it counts as
# failed: a window manager under load is sometimes slower than the test's
# waits. Each one that needed the second run is named, since a flaky test is
# a fault to fix.
flaky=
if ! ctest --output-on-failure -j "${SORAMINE_JOBS:-$(nproc)}" -L e2e "$@"; then
  failed=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')
  echo "test.sh: running the failed desktop tests once more: $failed"
  if ctest --output-on-failure --rerun-failed "$@"; then
    flaky=$failed
  else
    status=1
  fi
fi
[ -z "$flaky" ] || echo "test.sh: passed only when run a second time (flaky): $flaky"
if [ "$status" -eq 0 ]; then echo "test.sh: all tests passed"; else echo "test.sh: FAILED"; fi
exit "$status"
