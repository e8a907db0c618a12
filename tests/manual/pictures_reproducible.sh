#!/usr/bin/env bash
# The manual's pictures are the same in every build: drawn again, in
# another temporary root, each is byte for byte the one the build drew (a
# date, a temporary name or a picture taken before its window settled
# would differ).
#   pictures_reproducible.sh TOOL IMAGES_DIR
set -euo pipefail
tool=$1 images=$2
out=$(mktemp -d "${SORAMINE_TEST_DIR:-${TMPDIR:-/tmp}}/pictures.XXXXXX")
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$tool" "$out"
status=0
for picture in "$images"/*.png; do
  name=$(basename "$picture")
  if [ ! -f "$out/$name" ]; then
    echo "not drawn again: $name"; status=1
  elif ! cmp -s "$picture" "$out/$name"; then
    echo "differs from the build's: $name"; status=1
  fi
done
for picture in "$out"/*.png; do
  [ -f "$images/$(basename "$picture")" ] || { echo "not drawn by the build: $(basename "$picture")"; status=1; }
done
exit $status
