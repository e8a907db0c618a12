#!/usr/bin/env bash
# The model modules depend on QtCore only: no Qt GUI or widget header and no
# include of a window module may appear in them.
set -u
src=${SORAMINE_SOURCE_DIR:?}/src
status=0
for dir in core lists settings bookmarks; do
  [ -d "$src/$dir" ] || continue
  hits=$(grep -rnE '#include *[<"](Qt(Gui|Widgets|OpenGL|Multimedia)/|Q(Widget|Application|Image|Pixmap|Painter|Color|Screen|Window|Dialog|MainWindow|GuiApplication|Font|Icon)\b|(ui|media|input|plugins)/)' \
         "$src/$dir" 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "$dir must not use the GUI:"; echo "$hits"; status=1
  fi
done
exit $status
