#!/usr/bin/env bash
# Each picture gets a window whose client area is the picture plus the status
# bar; a picture wider than the work area gets a horizontal scroll bar and a
# taller window.
source "$(dirname "$0")/e2e_common.sh"
e2e_setup
pics=$E2E_DIR/pictures
mkdir -p "$pics"
e2e_pictures "$pics" a640x400.jpg=640x400
e2e_pictures "$pics" b300x520.png=300x520
e2e_pictures "$pics" c160x160.png=160x160
e2e_pictures "$pics" d1000x300.jpg=1000x300
e2e_pictures "$pics" e2000x300.png=2000x300
viewer_options txtMinutes=3 optNoSort=False optSortByFileName=True
e2e_start "$pics"

status=
for name in a640x400 b300x520 c160x160 d1000x300; do
  id=$(viewer_id "$name") || exit 1
  read -r x y w h <<<"$(stable_geometry "$id")"
  want_w=${name:1}; want_w=${want_w%x*}
  want_h=${name#*x}
  e2e_log "$name: client ${w}x${h} at $x,$y"
  [ "$w" = "$want_w" ] || e2e_fail "$name: client width $w, picture width $want_w"
  bar=$((h - want_h))
  [ "$bar" -ge 10 ] && [ "$bar" -le 60 ] || e2e_fail "$name: client height $h leaves $bar for the status bar"
  if [ -z "$status" ]; then status=$bar; fi
  [ "$bar" = "$status" ] || e2e_fail "$name: status bar $bar high, before $status"
done

viewer_id e2000x300 >/dev/null || exit 1
# openbox sets the frame's extents after it has framed the window (and
# passes through none while it decorates it again): wait for the real ones,
# on whichever window shows the picture then, before its place is read.
wide_framed() { local w; w=$(e2e_find_window e2000x300) && [ -n "$w" ] && framed "$w"; }
e2e_wait_until 30 wide_framed || {
  id=$(e2e_find_window e2000x300)
  e2e_fail "wide picture: the window manager never told its frame (window ${id:-gone}: $(xprop -id "${id:-0}" _NET_FRAME_EXTENTS WM_STATE _NET_WM_STATE 2>&1 | tr '\n' ' '); windows: $(e2e_window_names | tr '\n' ';'))"
}
id=$(e2e_find_window e2000x300)
read -r x y w h <<<"$(stable_geometry "$id")"
e2e_wait_until 30 framed "$id" || e2e_fail "wide picture: its frame went while it settled"
read -r fl fr ft fb <<<"$(frame_extents "$id")"
e2e_log "e2000x300: client ${w}x${h} at $x,$y, frame $fl $fr $ft $fb"
# Limited by the work area's right edge (the whole window within 1280 pixels).
[ $((x + w + fr)) -eq 1280 ] || e2e_fail "wide picture: window ends at $((x + w + fr)), not at the work area's edge"
extra=$((h - 300 - status))
[ "$extra" -ge 8 ] && [ "$extra" -le 30 ] || e2e_fail "wide picture: window not taller by a scroll bar ($extra)"
e2e_screenshot wide
e2e_pass
