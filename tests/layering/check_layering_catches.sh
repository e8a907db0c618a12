#!/usr/bin/env bash
# The layering check itself: each wrong edge planted into a copy of the
# sources must be reported, and the clean copy must pass.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cp -r "${SORAMINE_SOURCE_DIR:?}/src" "$tmp/src"
SORAMINE_SOURCE_DIR=$tmp bash "$here/check_layering.sh" >/dev/null || { echo "the clean sources fail"; exit 1; }
status=0
while IFS='|' read -r file line expect; do
  rm -rf "$tmp/src"; cp -r "$SORAMINE_SOURCE_DIR/src" "$tmp/src"
  mkdir -p "$(dirname "$tmp/src/$file")"; echo "$line" >>"$tmp/src/$file"
  out=$(SORAMINE_SOURCE_DIR=$tmp bash "$here/check_layering.sh") && { echo "not caught: $line in $file"; status=1; continue; }
  grep -qF "$expect" <<<"$out" || { echo "wrong report for $line in $file: $out"; status=1; }
done <<'CASES'
core/engine.cpp|#include "ui/viewer/viewer_window.h"|core/engine.cpp: may not include ui/viewer/viewer_window.h
core/engine.cpp|#include "lists/sorting.h"|may not include lists/sorting.h
settings/profiles.cpp|#include <QWidget>|settings/profiles.cpp: may not use QtWidgets
lists/sorting.cpp|#include <QtGui/QImage>|may not use QtGui
ui/picture/picture_route.cpp|#include <QLabel>|may not use QtWidgets
media/bgm_player.cpp|#include "ui/mainwindow/main_window.h"|may not include ui/mainwindow/main_window.h
platform/units.cpp|#include "core/engine.h"|may not include core/engine.h
newfolder/a.cpp|int x;|folder newfolder is not in the layering table
CASES
exit $status
