#!/usr/bin/env bash
# The threaded tests under ThreadSanitizer, in a tree of their own
# (build-tsan/, or $SORAMINE_TSAN_BUILD_DIR): the decode ahead's workers (the
# picture route's decode-ahead tests), the frames of a moving picture
# decoded ahead of their turn (the animation tests), the mpv wake-up (the player
# components' tests) and the plug-in host's supervision (the manager and kit
# tests). Only these targets are built. Debian's Qt, libpng and libmpv are
# not built with ThreadSanitizer: reads and writes inside them are not
# reported (ignore_noninstrumented_modules), their locks still count, and
# what remains to be kept quiet is in tests/tsan.supp, each with its reason.
# A report fails the run (ThreadSanitizer's exit status 66).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SORAMINE_TSAN_BUILD_DIR:-$root/build-tsan}
jobs=${SORAMINE_JOBS:-$(nproc)}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSORAMINE_TSAN=ON -DSORAMINE_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target test_viewer_pictures test_viewer_animation media_components_test test_plugins

export TSAN_OPTIONS="ignore_noninstrumented_modules=1 die_after_fork=0 second_deadlock_stack=1 suppressions=$root/tests/tsan.supp ${TSAN_OPTIONS:-}"
export SORAMINE_SOURCE_DIR=$root QT_QPA_PLATFORM=offscreen
status=0
run() { # binary [gtest filter]
  local name=$1 filter=${2:-*} log=$build/tsan-$(basename "$1").log
  if "$root/tests/isolated.sh" "$build/tests/$name" --gtest_filter="$filter" >"$log" 2>&1; then
    echo "tsan: $name clean"
  else
    echo "tsan: $name FAILED (log: $log)"
    grep -A24 -m3 'WARNING: ThreadSanitizer' "$log" || tail -n 30 "$log"
    status=1
  fi
}
# The other picture tests decode large pictures, which takes minutes here.
run ui/picture/test_viewer_pictures 'DecodeAhead.*:PictureFiles.ADecodeAhead*:PictureFiles.TheRoute*'
# The 500-frame GIF alone takes minutes here; the others play frames on workers too.
run ui/picture/test_viewer_animation 'AnimationTest.*:-AnimationTest.ALongAnimation*'
run media/media_components_test
run plugins/test_plugins
exit $status
