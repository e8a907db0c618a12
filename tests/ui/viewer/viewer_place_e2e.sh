#!/usr/bin/env bash
# The bottom-right fixed location puts the window flush with the work area's
# bottom-right corner; with stretching on, a picture larger than the work
# area is scaled down keeping its aspect, without scroll bars. Always on top
# asks the window manager to keep the viewer above the others.
source "$(dirname "$0")/e2e_common.sh"
e2e_setup
pics=$E2E_DIR/pictures
mkdir -p "$pics"
e2e_pictures "$pics" a400x300.png=400x300
e2e_pictures "$pics" b3000x1000.jpg=3000x1000
viewer_options txtMinutes=10 chkLoop=1 optNoSort=False optSortByFileName=True chkFixForm=1 cmbFixFormLocation=4 chkStretchImage=1 chkAlwaysOnTop=1
e2e_start "$pics"

id=$(viewer_id a400x300) || exit 1
read -r x y w h <<<"$(stable_geometry "$id")"
read -r fl fr ft fb <<<"$(frame_extents "$id")"
e2e_log "a400x300: client ${w}x${h} at $x,$y, frame $fl $fr $ft $fb"
[ "$w" = 400 ] || e2e_fail "client width $w"
[ $((x + w + fr)) -eq 1280 ] || e2e_fail "right edge at $((x + w + fr)), not 1280"
[ $((y + h + fb)) -eq 1024 ] || e2e_fail "bottom edge at $((y + h + fb)), not 1024"
status=$((h - 300))
e2e_screenshot corner
xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || e2e_fail "not kept above: $(xprop -id "$id" _NET_WM_STATE)"

id=$(viewer_id b3000x1000) || exit 1
read -r x y w h <<<"$(stable_geometry "$id")"
e2e_log "b3000x1000: client ${w}x${h} at $x,$y"
[ $((x + w + fr)) -eq 1280 ] || e2e_fail "stretched: right edge at $((x + w + fr))"
[ $((y + h + fb)) -eq 1024 ] || e2e_fail "stretched: bottom edge at $((y + h + fb))"
content=$((h - status))
want=$(( (w + 1) / 3 ))
[ $((content - want)) -ge -1 ] && [ $((content - want)) -le 1 ] \
  || e2e_fail "stretched: ${w}x${content} does not keep 3:1 (no scroll bar expected)"
e2e_screenshot stretched
e2e_pass
